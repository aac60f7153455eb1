// The Device Setup dialog: shows what DeviceSetup offers and hands it the user's choices.
#pragma once

#include "app/win32/WinApi.h"

namespace orvex::app {
class DeviceSetup;
}

namespace orvex::app::win32 {

// Modal to owner; true after OK.
bool RunDeviceSetupDialog(HINSTANCE instance, HWND owner, DeviceSetup& setup);

} // namespace orvex::app::win32
