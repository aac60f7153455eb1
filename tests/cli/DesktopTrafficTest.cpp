// orvex sends the board what the desktop program sends for the same command: the window logic
// and the command line each run on a virtual board of their own, identical, behind a recording
// of every register access, and the two records must be equal. With a report asked for, the
// command line may add the serial number and CRC, and only where the controller can answer.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandId.h"
#include "cli/CliLog.h"
#include "cli/CliOperator.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ControllerRecord.h"
#include "cli/Report.h"
#include "diagnostics/TestCatalogue.h"
#include "link/PortConnection.h"
#include "link/StartUp.h"
#include "link/System.h"
#include "services/FirmwareFile.h"
#include "sim/Board.h"
#include "sim/BoardConfig.h"
#include "sim/MakeFirmwareFile.h"
#include "tests/app/LogicFixture.h"
#include "tests/support/RecordingBackend.h"

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

enum class Firmware { None, Good, TooManyBlocks, WrongLength };

struct Case {
    std::string name;
    std::string board;            // the virtual board's options, as after "sim:"
    int mode;                     // LinkModeEpp or LinkModeBiDir
    std::vector<std::string> cli; // the command and its arguments; "FILE" is the firmware file
    int command;                  // the desktop program's command
    std::string shows;            // in the desktop program's log or a box of its: the command ran
    int row = -1;                 // the test list's row for IdRun
    Firmware firmware = Firmware::None;
};

// What one front end's run left: the accesses and, for diagnosis, the bytes the controller took.
struct Traffic {
    std::vector<RecordedAccess> record;
    std::vector<uint8_t> received;
};

std::string Bytes(const std::vector<uint8_t>& bytes, size_t from)
{
    std::string text;
    for (size_t i = from; i < bytes.size() && i < from + 24; ++i)
        text += (i > from ? ", " : "") + std::to_string(bytes[i]);
    return text;
}

// Where two runs part: the first access that differs, and the bytes the controllers took there.
std::string FirstDifference(const Traffic& desktop, const Traffic& cli)
{
    const auto access = std::mismatch(desktop.record.begin(), desktop.record.end(), cli.record.begin(), cli.record.end());
    const auto byte =
        std::mismatch(desktop.received.begin(), desktop.received.end(), cli.received.begin(), cli.received.end());
    const size_t from = static_cast<size_t>(byte.first - desktop.received.begin());
    std::ostringstream s;
    s << "the accesses part at entry " << (access.first - desktop.record.begin()) << " of " << desktop.record.size()
      << " (desktop) and " << cli.record.size() << " (orvex); the controller's bytes from byte " << from
      << ": desktop {" << Bytes(desktop.received, from) << "}, orvex {" << Bytes(cli.received, from) << "}";
    return s.str();
}

class DesktopTraffic : public LogicFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        const Case& c = GetParam();
        std::string error;
        const auto parsed = sim::ParseBoardConfig(c.board, error);
        ASSERT_TRUE(parsed) << error;
        config = *parsed;
        if (c.firmware != Firmware::None)
            WriteFirmware(c.firmware);
    }

    void WriteFirmware(Firmware kind)
    {
        std::vector<uint8_t> file = *sim::MakeFirmwareFile(0x0160, sim::PatternImage(640));
        if (kind == Firmware::TooManyBlocks) {
            const unsigned codeLength = (FirmwareMaxBlocks + 1) * FirmwareBlockSize;
            file[HeaderCodeLength] = static_cast<uint8_t>(codeLength);
            file[HeaderCodeLength + 1] = static_cast<uint8_t>(codeLength >> 8);
        }
        if (kind == Firmware::WrongLength)
            file.pop_back();
        WriteBytes(firmwarePath(), std::string(file.begin(), file.end()));
    }
    fs::path firmwarePath() const { return dir / "firmware.bfw"; }

    // The desktop program: start-up from its settings, the command, then closing.
    Traffic Desktop()
    {
        const Case& c = GetParam();
        WriteBytes(settingsPath(), "[OPTIONS]\r\nPORT=0\r\nMODE=" + std::to_string(c.mode) + "\r\n");
        board = std::make_unique<sim::Board>(config);
        RecordingBackend recorder(*board);
        sys = std::make_unique<System>(recorder, board->clock(), op);
        logic = std::make_unique<app::MainWindowLogic>(*sys, view, op, store);
        EXPECT_TRUE(logic->Start());
        view.selected = c.row;
        op.openAnswers = {firmwarePath().string()};
        logic->OnCommand(c.command);
        std::string shown = view.log;
        for (const ShownMessage& m : op.messages)
            shown += m.text + "\n";
        EXPECT_NE(shown.find(c.shows), std::string::npos) << shown;
        logic->Finish();
        logic.reset();
        sys.reset();
        return {std::move(recorder.record), board->controller().received()};
    }

    // orvex with --yes: its command as main() runs it after the same start-up, then closing.
    Traffic CommandLine(bool reportAsked, cli::Report& report)
    {
        const Case& c = GetParam();
        CLI::App app;
        cli::CommandList commands;
        cli::AddInfoCommand(app, commands);
        cli::AddTestCommand(app, commands);
        cli::AddUpdateCommand(app, commands);
        std::vector<std::string> args;
        for (const std::string& word : c.cli)
            args.push_back(word == "FILE" ? firmwarePath().string() : word);
        std::reverse(args.begin(), args.end()); // CLI11 takes them last first
        app.parse(args);
        const auto chosen =
            std::find_if(commands.begin(), commands.end(), [](const cli::Command& k) { return k.sub->parsed(); });
        if (chosen == commands.end()) {
            ADD_FAILURE() << "no command parsed";
            return {};
        }

        sim::Board cliBoard(config);
        RecordingBackend recorder(cliBoard);
        std::ostringstream out;
        std::ostringstream err;
        cli::CliLog log(out);
        cli::CliOperator cliOp(err, true);
        cli::CliSession session{nullptr, log, cliOp, err, false, report, reportAsked};
        if (chosen->plan)
            chosen->plan(report);
        System cliSys(recorder, cliBoard.clock(), cliOp);
        const StartUpResult started = StartUp(cliSys, 0, c.mode);
        startUpBytes = cliBoard.controller().received().size();
        report.portAccess = started.portAccess;
        report.connection = cli::ConnectionAfterStartUp(cliSys, started);
        session.sys = &cliSys;
        chosen->run(session);
        ClosePortConnection(cliSys);
        return {std::move(recorder.record), cliBoard.controller().received()};
    }

    sim::BoardConfig config;
    size_t startUpBytes = 0; // what the controller took during the command line's start-up
};

TEST_P(DesktopTraffic, OrvexSendsWhatTheDesktopProgramSends)
{
    const Traffic desktop = Desktop();
    cli::Report report;
    const Traffic cli = CommandLine(false, report);
    EXPECT_TRUE(desktop.record == cli.record) << FirstDifference(desktop, cli);
}

TEST_P(DesktopTraffic, AReportAddsTheSerialNumberAndCrcOnlyWhereTheyCanBeRead)
{
    const Case& c = GetParam();
    const Traffic desktop = Desktop();
    cli::Report report;
    const Traffic cli = CommandLine(true, report);

    ASSERT_TRUE(report.controller);
    if (c.cli[0] == "info") {
        // Tools > Information reads them itself, boot mode or not.
        EXPECT_TRUE(desktop.record == cli.record) << FirstDifference(desktop, cli);
        EXPECT_TRUE(report.serialAndCrc);
        return;
    }
    const bool bootMode = c.board == "boot";
    const bool refused = c.firmware == Firmware::TooManyBlocks || c.firmware == Firmware::WrongLength;
    if (bootMode || refused) {
        EXPECT_TRUE(desktop.record == cli.record) << FirstDifference(desktop, cli);
        EXPECT_FALSE(report.serialAndCrc);
        EXPECT_EQ(report.serialAndCrcNotRead, refused ? "firmware file refused" : "controller in boot mode");
        return;
    }
    ASSERT_TRUE(report.serialAndCrc);
    EXPECT_TRUE(report.serialAndCrc->serial.Valid());
    EXPECT_TRUE(report.serialAndCrc->crc.Valid());
    // Right after start-up: the preamble, the serial number (2) and the CRC (28); then the
    // desktop program's command byte for byte.
    std::vector<uint8_t> expected = desktop.received;
    const uint8_t reads[] = {0, 0, 0, 2, 28};
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(startUpBytes), std::begin(reads), std::end(reads));
    EXPECT_EQ(cli.received, expected);
}

std::vector<Case> Cases()
{
    using namespace app;
    std::vector<Case> cases;
    for (const int mode : {LinkModeEpp, LinkModeBiDir}) {
        const std::string m = mode == LinkModeEpp ? "Epp" : "BiDir";
        const auto update = [&](const std::string& name, const std::string& board, Firmware firmware,
                                const std::string& shows) {
            cases.push_back({name + m, board, mode, {"update", "FILE"}, IdUpdateFirmwareFromFile, shows, -1, firmware});
        };
        for (const std::string board : {"", "boot"}) {
            const std::string b = board.empty() ? "" : "Boot";
            cases.push_back({b + "Info" + m, board, mode, {"info"}, IdInformation, "Serial "});
            cases.push_back({b + "AllTests" + m, board, mode, {"test", "all"}, IdAllTests, "SRAM test: "});
            update(b + "Update", board, Firmware::Good, "Update complete");
        }
        for (unsigned n = TestFirst; n <= TestLast; ++n)
            cases.push_back({"Test" + std::to_string(n) + m, "", mode, {"test", std::to_string(n)}, IdRun,
                             std::string(TestCatalogue[n]) + " test: ", int(n - TestFirst)});
        cases.push_back({"BootTest2" + m, "boot", mode, {"test", "2"}, IdRun, "LPT port test: ", 0});
        update("UpdateTooManyBlocks", "", Firmware::TooManyBlocks, "BFW file Error!");
        update("UpdateWrongLength", "", Firmware::WrongLength, "BFW file Error!");
    }
    return cases;
}

// The case's name, not its bytes, in ctest's list.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Commands, DesktopTraffic, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
} // namespace orvex::test
