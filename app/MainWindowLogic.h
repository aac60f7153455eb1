// What the main window decides, apart from any toolkit: which command runs, the run state and
// what is enabled, Stop, closing during a run, the settings and the start-up sequence. The Qt
// window and the Win32 window both drive it through MainView and DesktopOperator.
#pragma once

#include <string>

#include "app/CommandId.h"
#include "app/SettingsStore.h"
#include "base/Log.h"
#include "diagnostics/TestRunCommands.h"

namespace orvex {
struct System;
}

namespace orvex::app {

class DesktopOperator;
class MainView;

class MainWindowLogic final : public TestRunHost, public Log {
public:
    MainWindowLogic(System& sys, MainView& view, DesktopOperator& op, SettingsStore store);
    // Closes the port connection when start-up had opened port access.
    ~MainWindowLogic() override;

    // Start-up before the window is first shown: the settings, the test list, port access and
    // the connection with their messages. false after the fatal error (nothing is saved then).
    bool Start();

    // A button, menu item, shortcut or double-click. Ignored while another command runs,
    // except Stop (and Exit, which closes as the close box does).
    void OnCommand(int id);

    // The close box, Exit or Esc: true when the window may close now. During a run it acts as
    // Stop, and the window is closed (MainView::CloseWindow) once the run has ended.
    bool RequestClose();

    // After the window has closed: closes the port connection, then saves the settings; a
    // save that fails is shown in a plain box naming the path and the reason.
    void Finish();

    bool Running() const { return running_; }
    const Settings& settings() const { return settings_; }

    // Log and TestRunHost.
    void AppendLog(const std::string& text) override;
    void ClearLog() override;
    void PumpMessages() override;
    int CheckStop() override;
    void SelectTestRow(int row) override;

private:
    System& sys_;
    MainView& view_;
    DesktopOperator& op_;
    SettingsStore store_;
    Settings settings_;
    bool portAccessOpen_ = false;
    bool running_ = false;
    bool closeRequested_ = false;
    int StopRequested = 0;
};

} // namespace orvex::app
