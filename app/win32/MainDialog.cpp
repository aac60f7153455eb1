/*
 * Implements the Win32 main window as a modeless dialog from the IDD_MAIN resource, serving as
 * MainView for the window logic. The constructor creates it, and Proc sends WM_INITDIALOG to
 * Initialise, which stores this in DWLP_USER; later WM_COMMAND and WM_CLOSE go to OnCommand and
 * OnClose. Run stores the logic and pumps messages until CloseWindow sets closed_. Commands reach
 * the logic only from Run on, since logic_ stays null until then. The static_assert keeps the
 * resource ids equal to the logic's command ids, so ids are passed on unchanged.
 */
#include "app/win32/MainDialog.h"

#include "app/CommandId.h"
#include "app/MainWindowLogic.h"
#include "app/win32/AboutDialog.h"
#include "app/win32/DeviceSetupDialog.h"
#include "app/win32/MessagePump.h"
#include "app/win32/Resources.h"
#include "app/win32/WideText.h"

namespace orvex::app::win32 {

static_assert(ID_STOP == IdStop && ID_CLEAR == IdClear && ID_RUN == IdRun && ID_SAVE_LOG == IdSaveLog &&
              ID_PORT_SELECT == IdPortSelect && ID_UPDATE_FIRMWARE == IdUpdateFirmware &&
              ID_ALL_TESTS == IdAllTests && ID_INFORMATION == IdInformation &&
              ID_UPDATE_FIRMWARE_FILE == IdUpdateFirmwareFromFile && ID_ABOUT == IdAbout && ID_EXIT == IdExit,
              "the resource script's commands are the window logic's");

namespace {

// The window's commands: buttons, menu items and shortcuts.
constexpr int Commands[] = {ID_RUN,          ID_STOP,         ID_CLEAR,     ID_SAVE_LOG,
                            ID_PORT_SELECT,  ID_UPDATE_FIRMWARE, ID_UPDATE_FIRMWARE_FILE,
                            ID_ALL_TESTS,    ID_INFORMATION,  ID_ABOUT,     ID_EXIT};

bool IsCommand(int id)
{
    for (int c : Commands)
        if (c == id)
            return true;
    return false;
}

HICON LoadProgramIcon(HINSTANCE instance, int metricX, int metricY)
{
    // Each icon is loaded at the size the system metrics ask for, so the big and small icons are
    // separate images.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY), 0));
}

} // namespace

MainDialog::MainDialog(HINSTANCE instance) : instance_(instance), progress_(instance)
{
    accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
    bigIcon_ = LoadProgramIcon(instance, SM_CXICON, SM_CYICON);
    smallIcon_ = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    // WM_INITDIALOG arrives before CreateDialogParamW returns, so Initialise has set window_ by
    // the time the progress factory gets it as its owner.
    CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, Proc, reinterpret_cast<LPARAM>(this));
    progress_.SetOwner(window_);
}

MainDialog::~MainDialog()
{
    // The window goes before the icons it was given.
    if (window_)
        DestroyWindow(window_);
    if (bigIcon_)
        DestroyIcon(bigIcon_);
    if (smallIcon_)
        DestroyIcon(smallIcon_);
}

void MainDialog::Initialise(HWND hwnd)
{
    window_ = hwnd;
    // Until this pointer is stored, Proc leaves every message to the default handling.
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    logPane_ = GetDlgItem(hwnd, IDC_LOG_PANE);
    testList_ = GetDlgItem(hwnd, IDC_TEST_LIST);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    // No length limit on the log (the control's default is 32K characters) and no undo.
    SendMessageW(logPane_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    SendMessageW(logPane_, EM_SETUNDOLIMIT, 0, 0);
}

void MainDialog::Run(MainWindowLogic& logic)
{
    logic_ = &logic;
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on an error, and both end the loop. closed_ is
    // checked after each dispatched message.
    while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchDialogMessage(msg, window_, accelerators_);
    ShowWindow(window_, SW_HIDE);
}

void MainDialog::OnCommand(int id, int code)
{
    if (!logic_)
        return;
    // A double-click on a test row acts as Run. Every other notification from the list, such as a
    // selection change, is ignored.
    if (id == IDC_TEST_LIST) {
        if (code == LBN_DBLCLK)
            logic_->OnCommand(IdRun);
        return;
    }
    // Enter (the dialog's OK) does nothing; Esc closes as the close box does.
    if (id == IDCANCEL) {
        OnClose();
        return;
    }
    // Ids outside Commands, such as IDOK from Enter, go nowhere.
    if (IsCommand(id))
        logic_->OnCommand(id);
}

void MainDialog::OnClose()
{
    // The logic decides whether closing is allowed. If it says no, the window stays open.
    if (logic_ && logic_->RequestClose())
        CloseWindow();
}

INT_PTR CALLBACK MainDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // lParam is the this pointer that the constructor passed to CreateDialogParamW.
        reinterpret_cast<MainDialog*>(lParam)->Initialise(hwnd);
        return TRUE;
    }
    auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        self->OnClose();
        // Returning TRUE keeps the dialog's default close handling out, so only OnClose decides
        // whether the window closes.
        return TRUE;
    default:
        return FALSE;
    }
}

void MainDialog::AppendLog(const std::string& text)
{
    const std::wstring piece = Widen(breaks_.ForControl(text));
    // Text that comes out of breaks_ empty adds nothing and leaves the selection and the scroll
    // position alone.
    if (piece.empty())
        return;
    // An empty selection at the end (wherever the user clicked), replaced without an undo step;
    // the view follows the end.
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    // Code page 1200 with GTL_PRECISE counts UTF-16 characters, the same units that EM_EXSETSEL
    // positions use.
    const LONG end = static_cast<LONG>(SendMessageW(logPane_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    CHARRANGE atEnd{end, end};
    SendMessageW(logPane_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&atEnd));
    SendMessageW(logPane_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    SendMessageW(logPane_, WM_VSCROLL, SB_BOTTOM, 0);
}

void MainDialog::ClearLog()
{
    SetWindowTextW(logPane_, L"");
    // breaks_ is reset together with the pane, so both start again from empty.
    breaks_.Reset();
}

std::vector<std::string> MainDialog::LogLines() const
{
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT n = SendMessageW(logPane_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    // One extra character leaves room for the terminating null. A negative length is treated as 0.
    std::wstring text(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
    GETTEXTEX get{};
    // cb is in bytes and includes that null.
    get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    get.codepage = 1200; // UTF-16
    const LRESULT got = SendMessageW(logPane_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                     reinterpret_cast<LPARAM>(text.data()));
    // got is the number of characters copied, without the null, so the buffer is cut to the text.
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return SplitParagraphs(Narrow(text));
}

void MainDialog::SetTestRows(const std::vector<std::string>& names)
{
    // Replaces the rows rather than adding to them.
    SendMessageW(testList_, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessageW(testList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
}

int MainDialog::SelectedTestRow() const
{
    const LRESULT row = SendMessageW(testList_, LB_GETCURSEL, 0, 0);
    // LB_ERR, returned when no row is selected, becomes -1.
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

void MainDialog::SelectTestRow(int row)
{
    // A row of -1 clears the selection.
    SendMessageW(testList_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void MainDialog::EnableCommands(bool enabled)
{
    // A button that is disabled with the keyboard focus would leave the keys nowhere: the
    // focus goes to the test list, where Enter does nothing.
    if (HWND focus = GetFocus(); !enabled && focus && GetParent(focus) == window_ &&
                                 !AvailableWhileRunning(GetDlgCtrlID(focus)) && IsCommand(GetDlgCtrlID(focus)))
        SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(testList_), TRUE);
    HMENU menu = GetMenu(window_);
    for (int id : Commands) {
        // Commands that are available while a run goes on keep their current state.
        if (AvailableWhileRunning(id))
            continue;
        // A command that has only a menu item gets no EnableWindow call.
        if (HWND button = GetDlgItem(window_, id))
            EnableWindow(button, enabled);
        EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    // Redraws the menu bar so the greyed items show at once.
    DrawMenuBar(window_);
}

void MainDialog::PumpMessages()
{
    // Pending messages go through the same accelerators as in Run, so the shortcuts keep working
    // during a long operation.
    win32::PumpMessages(window_, accelerators_);
}

bool MainDialog::RunDeviceSetup(DeviceSetup& setup)
{
    return RunDeviceSetupDialog(instance_, window_, setup);
}

void MainDialog::ShowAbout()
{
    RunAboutDialog(instance_, window_);
}

void MainDialog::CloseWindow()
{
    // closed_ is set first, so the loop in Run stops after the message it is handling.
    closed_ = true;
    ShowWindow(window_, SW_HIDE);
    // Wakes the main loop, which may be waiting for a message.
    PostMessageW(window_, WM_NULL, 0, 0);
}

} // namespace orvex::app::win32
