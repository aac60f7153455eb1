/*
 * Runs the Device Setup dialog over a DeviceSetup object. The object's pointer is passed through
 * DialogBoxParamW and kept in the dialog's DWLP_USER slot from WM_INITDIALOG on. The three combo
 * boxes are filled from it, each mode change is reported as it happens, and OK closes the dialog
 * only when Accept takes the chosen rows.
 */
#include "app/win32/DeviceSetupDialog.h"

#include "app/DeviceSetup.h"
#include "app/win32/Resources.h"
#include "app/win32/WideText.h"

namespace orvex::app::win32 {

namespace {

void Fill(HWND combo, const std::vector<std::string>& rows, int selected)
{
    for (const std::string& row : rows)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(row).c_str()));
    // A selected row of -1 leaves the combo box with no selection.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int SelectedRow(HWND dialog, int id)
{
    const LRESULT row = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR, returned when nothing is selected, becomes -1.
    return row == CB_ERR ? -1 : static_cast<int>(row);
}

INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before WM_INITDIALOG the slot is still zero. Only WM_INITDIALOG, which sets it, and
    // WM_COMMAND use setup.
    auto* setup = reinterpret_cast<DeviceSetup*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        setup = reinterpret_cast<DeviceSetup*>(lParam);
        // The model list has the single DeviceSetup::Model row, already selected.
        Fill(GetDlgItem(hwnd, IDC_MODEL_LIST), {DeviceSetup::Model}, 0);
        Fill(GetDlgItem(hwnd, IDC_MODE_LIST), DeviceSetup::ModeNames(), setup->InitialModeRow());
        Fill(GetDlgItem(hwnd, IDC_PORT_LIST), setup->PortRows(), setup->InitialPortRow());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MODE_LIST:
            // Only selection changes are passed on. Other notifications from the list are still
            // reported as handled.
            if (HIWORD(wParam) == CBN_SELCHANGE)
                setup->ModeChosen(SelectedRow(hwnd, IDC_MODE_LIST));
            return TRUE;
        case IDOK:
            // If Accept refuses the rows, the dialog stays open so they can be changed.
            if (setup->Accept(SelectedRow(hwnd, IDC_PORT_LIST), SelectedRow(hwnd, IDC_MODE_LIST)))
                EndDialog(hwnd, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

bool RunDeviceSetupDialog(HINSTANCE instance, HWND owner, DeviceSetup& setup)
{
    // Only OK counts; Cancel, the close box and a dialog that failed to open all give false.
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_DEVICE_SETUP), owner, Proc,
                           reinterpret_cast<LPARAM>(&setup)) == IDOK;
}

} // namespace orvex::app::win32
