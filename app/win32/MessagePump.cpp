#include "app/win32/MessagePump.h"

namespace orvex::app::win32 {

void DispatchDialogMessage(MSG& msg, HWND dialog, HACCEL accelerators)
{
    if (dialog && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd))) {
        // A shortcut of a disabled window (under the progress window) does nothing.
        if (accelerators && IsWindowEnabled(dialog) && TranslateAcceleratorW(dialog, accelerators, &msg))
            return;
        if (IsDialogMessageW(dialog, &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void PumpMessages(HWND dialog, HACCEL accelerators)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchDialogMessage(msg, dialog, accelerators);
}

} // namespace orvex::app::win32
