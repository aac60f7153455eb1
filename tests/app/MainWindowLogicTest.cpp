/*
 * Runs the window logic against the virtual board, a fake view and a fake operator. The tests
 * cover start-up and shutdown with their settings file and driver refusals, and the disabling of
 * commands during a run. They cover Stop and close requests made while tests run, log saving to
 * good and bad targets, firmware updates from a file, and the device-setup choices. Actions in the
 * middle of a run are injected through the view's pump queue, often armed from onSelect when a
 * given test row is about to run.
 */
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "app/CommandId.h"
#include "app/DeviceSetup.h"
#include "diagnostics/TestCatalogue.h"
#include "sim/MakeFirmwareFile.h"
#include "tests/app/LogicFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePortBackend.h"

namespace orvex::test {
namespace {

using app::IdAbout;
using app::IdAllTests;
using app::IdClear;
using app::IdExit;
using app::IdInformation;
using app::IdPortSelect;
using app::IdRun;
using app::IdSaveLog;
using app::IdStop;
using app::IdUpdateFirmware;
using app::IdUpdateFirmwareFromFile;

using MainWindowLogic = LogicFixture;

// A hardware board that says why it refused.
class RefusingBackend final : public FakePortBackend {
public:
    // The backend reports this reason when it refuses, so a test can check where the text appears
    // among the boxes.
    std::string RefusalReason() const override { return reason; }
    std::string reason;
};

TEST_F(MainWindowLogic, StartUpShowsTheRefusalReasonAfterItsOwnBoxes)
{
    struct Case {
        bool grant;
        bool startsWindow;
        std::vector<ShownMessage> messages;
    };
    const Case cases[] = {
        {false, false,
         {{MessageKind::Error, "Error init WinIO Driver!"},
          {MessageKind::Error, "Error load hardware driver!"},
          {MessageKind::Plain, "cannot open /dev/parport0: Permission denied"}}},
        // Access granted, but the port's device could not be claimed: no controller answers.
        {true, true,
         {{MessageKind::Plain, "Hardware not detected!"},
          {MessageKind::Plain, "cannot open /dev/parport0: Permission denied"}}},
    };
    for (const Case& c : cases) {
        // Each case builds its own backend, clock, operator and System instead of using the
        // fixture's board.
        RefusingBackend backend;
        backend.grant = c.grant;
        backend.portList = FakePortBackend::DefaultPorts();
        backend.reason = "cannot open /dev/parport0: Permission denied";
        FakeClock clock;
        FakeDesktopOperator boxes;
        System system(backend, clock, boxes);
        {
            // Scoping the window means it is destroyed before the settings file and close count
            // are checked.
            app::MainWindowLogic window(system, view, boxes, store);
            EXPECT_EQ(window.Start(), c.startsWindow);
            EXPECT_EQ(boxes.messages, c.messages);
        }
        // A refused start writes no settings and closes nothing it did not open.
        EXPECT_FALSE(std::filesystem::exists(settingsPath()));
        // The port is closed once only when access was granted, so a refused start closes nothing.
        EXPECT_EQ(backend.closeCalls, c.grant ? 1 : 0);
    }
}

TEST_F(MainWindowLogic, StartUpListsTheTestsAndOpensTheStoredPortAndMode)
{
    // Port 0 and mode 0 should come back as base 0x378 and the BiDir mode set on the board.
    WriteBytes(settingsPath(), "[OPTIONS]\nPORT=0\nMODE=0\n");
    StartLogic();
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(view.rows, (std::vector<std::string>{"LPT port", "LPT Tx", "LPT Rx", "Timer", "PWM", "Serial port",
                                                   "Generator", "Pullup", "I/O ports", "SRAM"}));
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(sys->port.PortBase, 0x378);
    EXPECT_EQ(board->ecr(), 0x20); // BiDir
}

TEST_F(MainWindowLogic, AnUnreadableSettingsFileGivesTheDefaultsAndItsSaveFailureIsShown)
{
    // A folder at the settings path cannot be read as a file. Start falls back to port 0 and mode
    // 1 without a box.
    std::filesystem::create_directory(settingsPath());
    StartLogic();
    EXPECT_EQ(logic->settings().PortIndex, 0);
    EXPECT_EQ(logic->settings().LinkMode, 1);
    EXPECT_TRUE(op.messages.empty());

    // The failure shows only when Finish saves: a single plain box that names the path and the
    // system's reason.
    logic->Finish();
    EXPECT_FALSE(sys->port.PortAccessReady);
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].kind, MessageKind::Plain);
    EXPECT_NE(op.messages[0].text.find(settingsPath().string()), std::string::npos) << op.messages[0].text;
    EXPECT_NE(op.messages[0].text.find("Is a directory"), std::string::npos) << op.messages[0].text;
}

TEST_F(MainWindowLogic, FinishClosesThePortThenSavesQuietly)
{
    StartLogic();
    logic->Finish();
    EXPECT_FALSE(sys->port.PortAccessReady);
    // The defaults are saved as the whole file.
    EXPECT_EQ(ReadBytes(settingsPath()), "[OPTIONS]\nPORT=0\nMODE=1\n");
    EXPECT_TRUE(op.messages.empty());
}

TEST_F(MainWindowLogic, ACommandRunsWithTheOthersDisabledAndGivesThemBackOnEveryPath)
{
    StartLogic();
    view.onDeviceSetup = [](app::DeviceSetup&) { return false; };
    // Update Firmware finds no file here: its failure path.
    for (const int id : {IdRun, IdAllTests, IdInformation, IdUpdateFirmware, IdUpdateFirmwareFromFile, IdPortSelect,
                         IdSaveLog, IdClear, IdAbout}) {
        view.enableCalls.clear();
        EXPECT_FALSE(logic->Running());
        logic->OnCommand(id);
        EXPECT_EQ(view.enableCalls, (std::vector<bool>{false, true})) << id;
        EXPECT_FALSE(logic->Running()) << id;
    }
}

TEST_F(MainWindowLogic, ACommandChosenDuringARunDoesNotStartInsideIt)
{
    StartLogic();
    view.onDeviceSetup = [](app::DeviceSetup&) { return true; };
    int runningAtPump = 0;
    // Runs at the first pump inside the test. It records that a run is active with the commands
    // disabled, and then fires every command, and none of them may start.
    view.atPump.push_back([&] {
        runningAtPump = logic->Running() && !view.Enabled();
        for (const int id : {IdRun, IdAllTests, IdInformation, IdUpdateFirmware, IdUpdateFirmwareFromFile,
                             IdPortSelect, IdSaveLog, IdClear, IdAbout})
            logic->OnCommand(id);
    });
    const size_t before = Wire().size();
    view.selected = 2; // "LPT Rx"
    logic->OnCommand(IdRun);

    EXPECT_TRUE(runningAtPump);
    EXPECT_EQ(view.log.rfind("LPT Rx test: ", 0), 0u) << view.log;
    EXPECT_EQ(view.log.find("Start tests"), std::string::npos) << view.log;
    // 13 is the length of "LPT Rx test: ", so finding no second " test: " after it means only one
    // test ran.
    EXPECT_EQ(view.log.find(" test: ", 13), std::string::npos) << view.log;
    // No dialog, About box or progress window was opened by the commands fired during the run.
    EXPECT_EQ(view.deviceSetups + view.abouts + view.progress.made, 0);
    EXPECT_TRUE(op.requests.empty());
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(Wire()[before], 0x00); // Init, the test, Exit: nothing else on the wire
    EXPECT_TRUE(view.Enabled());
}

TEST_F(MainWindowLogic, StopEndsAllTestsAfterTheRunningTestAndOnlyAllTests)
{
    StartLogic();
    // Selecting row 3 marks the Timer test as next, so Stop is queued for the first pump inside
    // it.
    view.onSelect = [&](int row) {
        if (row == 3) // "Timer" is about to run
            view.atPump.push_back([&] { logic->OnCommand(IdStop); });
    };
    logic->OnCommand(IdAllTests);
    view.onSelect = nullptr;
    EXPECT_EQ(view.log.rfind("Start tests...\r\n", 0), 0u) << view.log;
    EXPECT_TRUE(view.log.ends_with("Timer test: \r\nStop")) << view.log;
    // Even a stopped run sends its closing command, which leaves 0x00 as the last byte on the
    // wire.
    EXPECT_EQ(Wire().back(), 0x00); // Exit still ran

    // The flag stays set, but a single test never reads it and All Tests clears it first.
    view.log.clear();
    view.selected = 0;
    // A single run after a stopped All Tests shows no "Stop". The next All Tests reaches the last
    // row, SRAM.
    logic->OnCommand(IdRun);
    EXPECT_EQ(view.log.find("Stop"), std::string::npos);
    view.log.clear();
    logic->OnCommand(IdAllTests);
    EXPECT_NE(view.log.find("SRAM test: "), std::string::npos);
    EXPECT_EQ(view.log.find("Stop"), std::string::npos);
}

TEST_F(MainWindowLogic, ClosingDuringARunStopsItAndClosesWhenItHasEnded)
{
    StartLogic();
    bool mayClose = true;
    view.onSelect = [&](int row) {
        // A close request during the Timer test is refused, and the window closes once the run has
        // wound down.
        if (row == 3)
            view.atPump.push_back([&] { mayClose = logic->RequestClose(); });
    };
    logic->OnCommand(IdAllTests);

    EXPECT_FALSE(mayClose);
    EXPECT_TRUE(view.log.ends_with("Timer test: \r\nStop")) << view.log;
    EXPECT_EQ(Wire().back(), 0x00); // Exit ran
    EXPECT_EQ(view.closes, 1);
    EXPECT_TRUE(view.Enabled());

    // Idle, the window closes at once: the close box asks, Exit closes.
    EXPECT_TRUE(logic->RequestClose());
    // When idle, RequestClose allows the close and Exit closes the view itself, which makes the
    // second close.
    logic->OnCommand(IdExit);
    EXPECT_EQ(view.closes, 2);
}

TEST_F(MainWindowLogic, ExitDuringARunActsAsTheCloseBox)
{
    StartLogic();
    view.onSelect = [&](int row) {
        // Exit pressed during the first test stops the run and closes the window, just as the
        // close box does.
        if (row == 0)
            view.atPump.push_back([&] { logic->OnCommand(IdExit); });
    };
    logic->OnCommand(IdAllTests);
    EXPECT_TRUE(view.log.ends_with("LPT port test: \r\nStop")) << view.log;
    EXPECT_EQ(view.closes, 1);
}

TEST_F(MainWindowLogic, RunWithoutASelectedRowDoesNothing)
{
    StartLogic();
    // With no row selected, nothing is logged and no byte goes out.
    view.selected = -1;
    const size_t before = Wire().size();
    logic->OnCommand(IdRun);
    EXPECT_EQ(view.log, "");
    EXPECT_EQ(Wire().size(), before);
}

TEST_F(MainWindowLogic, SaveLogReplacesTheFileOnlyWhenTheWholeLogIsWritten)
{
    StartLogic();
    const auto path = dir / "run.log";
    WriteBytes(path, "the earlier log\n");
    // The log is more than 4 KB, so it cannot fit under the 1 KB file-size limit below.
    view.log = "LPT port test: OK\r\n" + std::string(4096, 'x') + "\r\n";
    {
        // The limit holds only inside this block, so the second save below writes in full.
        FileSizeLimit fullDisk(1024);
        op.saveAnswers = {path.string()};
        logic->OnCommand(IdSaveLog);
    }
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Error write file!"}}));
    EXPECT_EQ(ReadBytes(path), "the earlier log\n");
    // Only run.log remains in the folder, because the failed save cleaned up its partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    op.messages.clear();
    op.saveAnswers = {path.string()};
    logic->OnCommand(IdSaveLog);
    EXPECT_TRUE(op.messages.empty());
    // "\r\n" breaks are saved as "\n", and the saved text ends with one more "\n".
    EXPECT_EQ(ReadBytes(path), "LPT port test: OK\n" + std::string(4096, 'x') + "\n\n");
}

TEST_F(MainWindowLogic, SaveLogWhereNoFileCanBeCreatedCannotOpenIt)
{
    StartLogic();
    view.log = "one\r\ntwo\r\n";
    WriteBytes(dir / "plain", "a file, not a folder");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_directory(dir / "read-only");
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The targets are a missing parent folder, a plain file used as a parent folder, and an
    // existing folder as the file itself.
    std::vector<std::filesystem::path> paths = {dir / "no-such-folder" / "run.log", dir / "plain" / "run.log",
                                                dir / "folder"};
    // Permission bits do not stop root.
    if (::geteuid() != 0)
        paths.push_back(dir / "read-only" / "run.log");
    for (const auto& path : paths) {
        op.messages.clear();
        op.saveAnswers = {path.string()};
        logic->OnCommand(IdSaveLog);
        EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Error open file!"}})) << path;
    }
    // The checks below prove that nothing was created or changed at any of the targets.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "read-only"));
    EXPECT_EQ(ReadBytes(dir / "plain"), "a file, not a folder");
    // Write permission is restored so that TearDown can remove the folder.
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_all);
}

TEST_F(MainWindowLogic, SaveLogNeverReplacesADeviceOrFifo)
{
    StartLogic();
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    view.log = "one\r\ntwo\r\n";
    // Both targets must be refused without being opened for writing.
    for (const std::string& path : {fifo.string(), std::string("/dev/null")}) {
        op.messages.clear();
        op.saveAnswers = {path};
        logic->OnCommand(IdSaveLog);
        EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Error open file!"}})) << path;
    }
    // The fifo and /dev/null keep their kind afterwards, so neither was replaced by a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

class UpdateFirmware : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        previous = std::filesystem::current_path();
        // The working directory is restored in TearDown, before the base class deletes the folder.
        std::filesystem::current_path(dir); // the update reads orvexfw.bfw from here
        // This is a 640-byte pattern image with version 0x0160, made into a file once and kept for
        // each test to write where it needs it.
        const std::vector<uint8_t> image = *sim::MakeFirmwareFile(0x0160, sim::PatternImage(640));
        firmware.assign(image.begin(), image.end());
    }
    void TearDown() override
    {
        // Leaves the folder before the base TearDown removes it.
        std::filesystem::current_path(previous);
        LogicFixture::TearDown();
    }
    std::filesystem::path previous;
    std::string firmware;
};

TEST_F(UpdateFirmware, AMissingFileIsNamedWithItsFullPath)
{
    StartLogic();
    logic->OnCommand(IdUpdateFirmware);
    // The error box names the file by its full path in the working folder, not by its bare name.
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{
                               {MessageKind::Error, "Error open file\n" + (dir / "orvexfw.bfw").string()}}));
}

TEST_F(UpdateFirmware, FromFileRunsTheSameUpdateOnTheChosenFile)
{
    StartLogic();
    const auto chosen = dir / "other name.bfw";
    WriteBytes(chosen, firmware);

    // The cancelled choice still records its request, which is why two requests are counted later.
    op.openAnswers = {std::nullopt}; // cancelled: nothing happens
    logic->OnCommand(IdUpdateFirmwareFromFile);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(view.progress.made, 0);

    op.openAnswers = {chosen.string()};
    logic->OnCommand(IdUpdateFirmwareFromFile);
    ASSERT_EQ(op.requests.size(), 2u);
    EXPECT_EQ(op.requests[1].filters, (std::vector<std::string>{"firmware files (*.bfw)", "All Files (*)"}));
    ASSERT_FALSE(op.messages.empty());
    EXPECT_EQ(op.messages.back(), (ShownMessage{MessageKind::Plain, "Update complete"}));
    // A single progress window is opened, titled for the update.
    EXPECT_EQ(view.progress.captions, std::vector<std::string>{"Update Firmware"});
}

TEST_F(UpdateFirmware, AFifoOrFolderChosenAsTheFileIsRefusedNotWaitedOn)
{
    StartLogic();
    const auto fifo = dir / "fifo.bfw";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The fifo and the test folder itself are both refused with an error box and are never read
    // from.
    for (const auto& path : {fifo, dir}) {
        op.messages.clear();
        op.openAnswers = {path.string()};
        logic->OnCommand(IdUpdateFirmwareFromFile);
        EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Error, "Error open file\n" + path.string()}}));
    }
}

using DeviceSetupLogic = LogicFixture;

TEST_F(DeviceSetupLogic, RowsAndTheStoredChoice)
{
    sim::BoardConfig twoPorts;
    // Only entries 1 and 3 hold a base, so the setup lists LPT1 and LPT3.
    twoPorts.ports = {0, 0x378, 0, 0x3BC, 0, 0, 0, 0, 0};
    StartLogic(twoPorts);
    struct Case {
        int portIndex;
        int linkMode;
        int portRow;
        int modeRow;
    };
    // As these cases show, PortIndex counts ports from 0 (LPT1 is 0, LPT3 is 2), so 1 (LPT2,
    // absent), 7 and INT_MAX give no row. Only modes 0 and 1 have a row.
    const Case cases[] = {
        {0, 1, 0, 1}, {2, 0, 1, 0}, {1, 2, -1, -1}, {7, -1, -1, -1}, {-1, 1, -1, 1}, {INT_MAX, INT_MIN, -1, -1},
    };
    for (const Case& c : cases) {
        app::Settings settings{c.portIndex, c.linkMode};
        const app::DeviceSetup setup(*sys, settings);
        EXPECT_EQ(setup.PortRows(), (std::vector<std::string>{"LPT1 (0378H)", "LPT3 (03BCH)"}));
        EXPECT_EQ(setup.InitialPortRow(), c.portRow) << c.portIndex;
        EXPECT_EQ(setup.InitialModeRow(), c.modeRow) << c.linkMode;
    }
    EXPECT_EQ(app::DeviceSetup::ModeNames(), (std::vector<std::string>{"BiDir", "EPP"}));
}

TEST_F(DeviceSetupLogic, OkStoresTheChoiceAndKeepsTheModeWhenNoneIsChosen)
{
    sim::BoardConfig twoPorts;
    twoPorts.ports = {0, 0x378, 0, 0x3BC, 0, 0, 0, 0, 0};
    StartLogic(twoPorts);
    struct Case {
        int portRow;
        int modeRow;
        bool closes;
        app::Settings after;
    };
    // Accept takes a port row as port index 0 or 2 and closes. Without a port it stays open but
    // still takes the chosen mode, and without a mode the stored one stays.
    const Case cases[] = {
        {1, 0, true, {2, 0}},
        {0, -1, true, {0, 1}},   // no mode chosen: the stored one stays
        {-1, 0, false, {7, 0}},  // no port: stays open, the mode is taken all the same
        {-1, -1, false, {7, 1}},
    };
    for (const Case& c : cases) {
        app::Settings settings{7, 1};
        app::DeviceSetup setup(*sys, settings);
        EXPECT_EQ(setup.Accept(c.portRow, c.modeRow), c.closes);
        EXPECT_EQ(settings.PortIndex, c.after.PortIndex);
        EXPECT_EQ(settings.LinkMode, c.after.LinkMode);
    }
}

TEST_F(DeviceSetupLogic, PortSelectReopensThePortAfterOkOnly)
{
    sim::BoardConfig twoPorts;
    twoPorts.ports = {0, 0x378, 0, 0x3BC, 0, 0, 0, 0, 0};
    StartLogic(twoPorts);
    view.onDeviceSetup = [](app::DeviceSetup& setup) {
        // Choosing a mode sets it on the open port at once, even though the setup is then
        // cancelled.
        setup.ModeChosen(0); // switches the open port at once
        return false;
    };
    logic->OnCommand(IdPortSelect);
    // The board stays in BiDir after the cancel, while the stored mode is still 1 and the port is
    // unchanged.
    EXPECT_EQ(board->ecr(), 0x20);
    EXPECT_EQ(logic->settings().LinkMode, 1);
    EXPECT_EQ(sys->port.PortBase, 0x378);

    // After OK on row 1, the port is reopened at LPT3's base.
    view.onDeviceSetup = [](app::DeviceSetup& setup) { return setup.Accept(1, 1); };
    logic->OnCommand(IdPortSelect);
    EXPECT_EQ(logic->settings().PortIndex, 2);
    EXPECT_EQ(sys->port.PortBase, 0x3BC);
}

} // namespace
} // namespace orvex::test
