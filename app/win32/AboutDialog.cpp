/*
 * Runs the About box modally from its dialog resource and writes the program's version after its
 * name in the name field.
 */
#include "app/win32/AboutDialog.h"

#include "app/win32/Resources.h"
#include "app/win32/WideText.h"
#include "base/Version.h"

namespace orvex::app::win32 {

namespace {

INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(hwnd, IDC_ABOUT_NAME, Widen(std::string("Orvex Setup v") + ProgramVersion).c_str());
        return TRUE;
    case WM_COMMAND:
        // OK and Cancel both end the dialog with their own id. Cancel also comes from Esc and from
        // the close box.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void RunAboutDialog(HINSTANCE instance, HWND owner)
{
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, Proc, 0);
}

} // namespace orvex::app::win32
