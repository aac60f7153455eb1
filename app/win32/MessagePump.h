// The non-blocking message pump: runs every waiting message of the thread, then returns.
#pragma once

#include "app/win32/WinApi.h"

namespace orvex::app::win32 {

// dialog: the window whose keyboard navigation (Tab, arrows, Enter, Esc, mnemonics) is handled;
// accelerators: its shortcut table, or null.
void PumpMessages(HWND dialog, HACCEL accelerators);

// One message as the pump and the main loop handle it.
void DispatchDialogMessage(MSG& msg, HWND dialog, HACCEL accelerators);

} // namespace orvex::app::win32
