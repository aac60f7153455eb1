// The main window in Qt: buttons, menu, test list and log pane, wired to the window logic,
// which decides what every command does.
#pragma once

#include <QDialog>
#include <QList>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "app/qt/ProgressDialog.h"

class QAction;
class QListWidget;
class QPushButton;

namespace orvex::app {

class LogPane;
class MainWindowLogic;

class MainDialog final : public QDialog, public MainView {
public:
    MainDialog();

    // The logic the window's commands go to; set before the window is shown.
    void SetLogic(MainWindowLogic& logic) { logic_ = &logic; }
    void OnCommand(int id);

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

    // Enter does nothing here; Esc and the close box ask the logic first.
    void accept() override {}
    void reject() override;

    LogPane& logPane() { return *logPane_; }
    QListWidget& testList() { return *testList_; }

private:
    void BuildWindow();

    MainWindowLogic* logic_ = nullptr;
    ProgressDialogFactory progress_;
    LogPane* logPane_ = nullptr;
    QListWidget* testList_ = nullptr;
    // What EnableCommands switches: all but "Stop!" and Exit, which stop a run.
    QList<QPushButton*> commandButtons_;
    QList<QAction*> commandActions_;
};

} // namespace orvex::app
