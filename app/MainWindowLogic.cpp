#include "app/MainWindowLogic.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/DesktopOperator.h"
#include "app/DeviceSetup.h"
#include "app/LogFile.h"
#include "app/MainView.h"
#include "diagnostics/TestCatalogue.h"
#include "link/PortConnection.h"
#include "link/StartUp.h"
#include "link/System.h"
#include "services/FirmwareUpdate.h"
#include "services/Information.h"

namespace orvex::app {

namespace {

constexpr const char* FirmwareFileName = "orvexfw.bfw";

std::vector<std::string> TestRowNames()
{
    std::vector<std::string> names;
    for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n)
        names.emplace_back(TestCatalogue[n]);
    return names;
}

// The update's boxes, with the path it looked for under "Error open file": the box alone
// does not say where the file was expected.
class FileNamingOperator final : public Operator {
public:
    FileNamingOperator(Operator& op, std::string path) : op_(op), path_(std::move(path)) {}
    int ShowMessage(MessageKind kind, const std::string& text) override
    {
        return op_.ShowMessage(kind, text == "Error open file" ? text + "\n" + path_ : text);
    }

private:
    Operator& op_;
    std::string path_;
};

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

void RunUpdate(System& sys, DesktopOperator& op, MainView& view, const std::string& path)
{
    FileNamingOperator boxes(op, AbsolutePath(path));
    UpdateFirmware(sys, boxes, view.Progress(), path);
}

void SaveLog(MainView& view, DesktopOperator& op)
{
    const std::vector<std::string> lines = view.LogLines();
    if (lines.size() <= 1) {
        op.ShowMessage(MessageKind::Plain, "Data list empty!");
        return;
    }
    const auto path = op.ChooseSaveFile({{"log files (*.log)", "All Files (*)"}, "txt"});
    if (!path)
        return;
    switch (WriteLogFile(*path, lines)) {
    case LogFileResult::Written:
        break;
    case LogFileResult::OpenFailed:
        op.ShowMessage(MessageKind::Plain, "Error open file!");
        break;
    case LogFileResult::WriteFailed:
        op.ShowMessage(MessageKind::Plain, "Error write file!");
        break;
    }
}

// Disables the commands for one command's run and gives them back however it ends.
class RunState {
public:
    RunState(MainView& view, bool& running) : view_(view), running_(running)
    {
        running_ = true;
        view_.EnableCommands(false);
    }
    ~RunState()
    {
        running_ = false;
        view_.EnableCommands(true);
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

private:
    MainView& view_;
    bool& running_;
};

} // namespace

MainWindowLogic::MainWindowLogic(System& sys, MainView& view, DesktopOperator& op, SettingsStore store)
    : sys_(sys), view_(view), op_(op), store_(std::move(store))
{
}

MainWindowLogic::~MainWindowLogic()
{
    if (portAccessOpen_)
        ClosePortConnection(sys_);
}

bool MainWindowLogic::Start()
{
    settings_ = store_.Load();
    view_.SetTestRows(TestRowNames());
    const StartUpResult started = StartUp(sys_, settings_.PortIndex, settings_.LinkMode);
    // The boxes above cannot say why the port was refused; a user who started from a menu
    // never sees standard error.
    if (!started.refusalReason.empty())
        op_.ShowMessage(MessageKind::Plain, started.refusalReason);
    if (!started.portAccess)
        return false;
    portAccessOpen_ = true;
    view_.SelectTestRow(0);
    return true;
}

void MainWindowLogic::OnCommand(int id)
{
    if (id == IdStop) {
        StopRequested = 1;
        return;
    }
    if (id == IdExit) {
        if (RequestClose())
            view_.CloseWindow();
        return;
    }
    // A command chosen at a pump point of a running one would run inside it.
    if (running_)
        return;
    {
        RunState run(view_, running_);
        switch (id) {
        case IdRun: {
            // The list is filled once and never emptied, so a missing row is the only case.
            const int row = view_.SelectedTestRow();
            if (row >= 0 && row <= static_cast<int>(TestLast - TestFirst))
                RunSingleTest(sys_, *this, static_cast<unsigned>(row) + TestFirst);
            break;
        }
        case IdAllTests:
            StopRequested = 0;
            RunAllTests(sys_, *this);
            break;
        case IdClear:
            ClearLog();
            break;
        case IdSaveLog:
            SaveLog(view_, op_);
            break;
        case IdInformation:
            ShowInformation(sys_, *this);
            break;
        case IdUpdateFirmware:
            RunUpdate(sys_, op_, view_, FirmwareFileName);
            break;
        case IdUpdateFirmwareFromFile:
            if (const auto path = op_.ChooseOpenFile({{"firmware files (*.bfw)", "All Files (*)"}, ""}))
                RunUpdate(sys_, op_, view_, *path);
            break;
        case IdPortSelect: {
            DeviceSetup setup(sys_, settings_);
            if (!view_.RunDeviceSetup(setup))
                break;
            OpenPortConnection(sys_, settings_.PortIndex, settings_.LinkMode);
            // The connection's result is not shown here, but a hardware board that could not
            // claim the chosen port knows why.
            if (const std::string reason = sys_.backend.RefusalReason(); !reason.empty())
                op_.ShowMessage(MessageKind::Plain, reason);
            break;
        }
        case IdAbout:
            view_.ShowAbout();
            break;
        default:
            break;
        }
    }
    if (closeRequested_) {
        closeRequested_ = false;
        view_.CloseWindow();
    }
}

bool MainWindowLogic::RequestClose()
{
    if (!running_)
        return true;
    // As "Stop!": the running test ends, no further one starts, then the window closes.
    StopRequested = 1;
    closeRequested_ = true;
    return false;
}

void MainWindowLogic::Finish()
{
    if (portAccessOpen_) {
        ClosePortConnection(sys_);
        portAccessOpen_ = false;
    }
    std::string path;
    std::string reason;
    if (!store_.Save(settings_, path, reason))
        op_.ShowMessage(MessageKind::Plain, "The settings could not be saved to\n" + path + "\n" + reason);
}

void MainWindowLogic::AppendLog(const std::string& text)
{
    view_.AppendLog(text);
}

void MainWindowLogic::ClearLog()
{
    view_.ClearLog();
}

void MainWindowLogic::PumpMessages()
{
    view_.PumpMessages();
}

int MainWindowLogic::CheckStop()
{
    PumpMessages();
    return StopRequested;
}

void MainWindowLogic::SelectTestRow(int row)
{
    view_.SelectTestRow(row);
}

} // namespace orvex::app
