// The main window: buttons, menu, test list and log pane. Each command is one call into the
// core; long runs keep the window alive only at their pump points, where commands chosen
// meanwhile run nested.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/ProgressDialog.h"
#include "app/SettingsFile.h"
#include "base/Log.h"
#include "diagnostics/TestRunCommands.h"

class QListWidget;

namespace orvex {
struct System;
}

namespace orvex::app {

class DesktopOperator;
class LogPane;

struct TestListEntry {
    std::string name;
    int testNumber = 0;
};

class MainDialog final : public QDialog, public TestRunHost, public Log {
public:
    MainDialog(System& sys, DesktopOperator& op, Settings& settings);
    // Closes the port connection when start-up had opened port access.
    ~MainDialog() override;

    // Initialisation before the window is first shown; false after the fatal start-up error
    // has been shown.
    bool Initialise();

    void OnCommand(int id);
    void RunSelectedTest();
    void RunAllTests();
    void RequestStop();
    void SaveLog();
    void PortSelect();
    void ShowAbout();

    // Log and TestRunHost.
    void AppendLog(const std::string& text) override;
    void ClearLog() override;
    void PumpMessages() override;
    int CheckStop() override;
    void SelectTestRow(int row) override;

    // Enter does nothing here; Esc and the close box close the window.
    void accept() override {}

    LogPane& logPane() { return *logPane_; }
    QListWidget& testList() { return *testList_; }
    const std::vector<TestListEntry>& testEntries() const { return entries_; }

private:
    void BuildWindow();

    System& sys_;
    DesktopOperator& op_;
    Settings& settings_;
    ProgressDialogFactory progress_;
    int StopRequested = 0;
    bool portAccessOpen_ = false;
    std::vector<TestListEntry> entries_;
    LogPane* logPane_ = nullptr;
    QListWidget* testList_ = nullptr;
};

} // namespace orvex::app
