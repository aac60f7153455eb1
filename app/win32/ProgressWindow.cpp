/*
 * Shows a modeless progress dialog, centred over the root window of its owner, and keeps that
 * window disabled while it is open. Create disables the owner and builds the dialog with this
 * object as its parameter, so that Proc's WM_INITDIALOG can reach Initialise, which sets up the
 * bar. SetPos runs waiting messages before it moves the bar. DestroyWindow, which the destructor
 * also calls, enables the owner again only if Create disabled it. The factory gives each new
 * window the instance and whatever owner was last set on it.
 */
#include "app/win32/ProgressWindow.h"

#include "app/win32/MessagePump.h"
#include "app/win32/Resources.h"
#include "app/win32/WideText.h"

namespace orvex::app::win32 {

ProgressWindow::ProgressWindow(HINSTANCE instance, HWND owner, int lower, int upper, int step)
    : instance_(instance), owner_(owner ? GetAncestor(owner, GA_ROOT) : nullptr), lower_(lower), upper_(upper),
      step_(step)
{
}

ProgressWindow::~ProgressWindow()
{
    DestroyWindow();
}

int ProgressWindow::Create(const std::string& caption)
{
    // An owner that is already disabled is left alone, and ownerDisabled_ stays false, so
    // DestroyWindow will not enable it.
    if (owner_ && IsWindowEnabled(owner_)) {
        EnableWindow(owner_, FALSE);
        ownerDisabled_ = true;
    }
    window_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_PROGRESS), owner_, Proc,
                                 reinterpret_cast<LPARAM>(this));
    // When creation fails, the owner is enabled again so that the main window is not left dead,
    // and 0 reports the failure.
    if (!window_) {
        if (ownerDisabled_)
            EnableWindow(owner_, TRUE);
        ownerDisabled_ = false;
        return 0;
    }
    SetWindowTextW(window_, Widen(caption).c_str());
    SetForegroundWindow(window_);
    return 1;
}

void ProgressWindow::Initialise(HWND hwnd)
{
    // WM_INITDIALOG arrives before CreateDialogParamW returns, so window_ is still null here and
    // is set from hwnd.
    window_ = hwnd;
    bar_ = GetDlgItem(hwnd, IDC_PROGRESS_BAR);
    if (owner_) {
        RECT o, w;
        GetWindowRect(owner_, &o);
        GetWindowRect(hwnd, &w);
        // Centres on the owner; for example, an owner 800 wide at left 100 and a dialog 300 wide
        // give x = 100 + (800 - 300) / 2 = 350.
        const int x = o.left + ((o.right - o.left) - (w.right - w.left)) / 2;
        const int y = o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2;
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The bar takes its range as two unsigned 16-bit values.
    SendMessageW(bar_, PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower_), static_cast<WORD>(upper_)));
    SendMessageW(bar_, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(lower_), 0);
}

void ProgressWindow::SetStep(int step)
{
    step_ = step;
    if (bar_)
        SendMessageW(bar_, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void ProgressWindow::SetPos(int position)
{
    // Running waiting messages lets the window repaint during a long operation; without
    // accelerators, no shortcut fires.
    PumpMessages(window_, nullptr);
    if (bar_)
        SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void ProgressWindow::DestroyWindow()
{
    // The owner first, so that it gets the activation back when this window goes.
    if (ownerDisabled_ && owner_)
        EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
    if (window_)
        ::DestroyWindow(window_);
    window_ = nullptr;
    bar_ = nullptr;
}

INT_PTR CALLBACK ProgressWindow::Proc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        reinterpret_cast<ProgressWindow*>(lParam)->Initialise(hwnd);
        return TRUE;
    case WM_COMMAND:
    case WM_CLOSE:
        // Cancel, Esc, Enter and the close box leave it open: the operation cannot be stopped.
        return TRUE;
    default:
        return FALSE;
    }
}

std::unique_ptr<ProgressDialog> ProgressWindowFactory::MakeProgress(int lower, int upper, int step)
{
    return std::make_unique<ProgressWindow>(instance_, owner_, lower, upper, step);
}

} // namespace orvex::app::win32
