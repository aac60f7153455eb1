// The About box: the icon, the program's name and version, the maker's line and OK.
#pragma once

#include "app/win32/WinApi.h"

namespace orvex::app::win32 {

void RunAboutDialog(HINSTANCE instance, HWND owner);

} // namespace orvex::app::win32
