// The main window: the dialog of the resource script with its menu, shortcuts, buttons, test
// list and rich-edit log, driven by the shared window logic. It holds only what is Win32.
#pragma once

#include "app/MainView.h"
#include "app/win32/ProgressWindow.h"
#include "app/win32/RichEditText.h"
#include "app/win32/WinApi.h"

namespace orvex::app {
class MainWindowLogic;
}

namespace orvex::app::win32 {

class MainDialog final : public MainView {
public:
    // Creates the window, hidden; false when the window could not be created.
    explicit MainDialog(HINSTANCE instance);
    ~MainDialog() override;

    bool Created() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    // Shows the window and runs its messages until it closes; the logic takes its commands.
    void Run(MainWindowLogic& logic);

    // MainView.
    void AppendLog(const std::string& text) override;
    void ClearLog() override;
    std::vector<std::string> LogLines() const override;
    void SetTestRows(const std::vector<std::string>& names) override;
    int SelectedTestRow() const override;
    void SelectTestRow(int row) override;
    void EnableCommands(bool enabled) override;
    void PumpMessages() override;
    bool RunDeviceSetup(DeviceSetup& setup) override;
    void ShowAbout() override;
    void CloseWindow() override;
    ProgressFactory& Progress() override { return progress_; }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND hwnd);
    void OnCommand(int id, int code);
    void OnClose();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWND logPane_ = nullptr;
    HWND testList_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    MainWindowLogic* logic_ = nullptr;
    bool closed_ = false;
    ParagraphBreaks breaks_;
    ProgressWindowFactory progress_;
};

} // namespace orvex::app::win32
