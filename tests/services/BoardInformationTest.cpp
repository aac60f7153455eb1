// The Information command against the virtual board, in both link modes.
#include <gtest/gtest.h>

#include "link/PortConnection.h"
#include "link/System.h"
#include "services/Information.h"
#include "sim/Board.h"
#include "tests/support/FakeLog.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {
namespace {

// Each test runs once per link mode. GetParam() is the mode given to OpenPortConnection.
class BoardInformation : public ::testing::TestWithParam<int> {
protected:
    // Builds a fresh board from the option string, so cases share no state. It opens port 0 in the
    // test's link mode and returns all the text ShowInformation logged. A string that fails to
    // parse is reported with its error.
    std::string Run(const std::string& options)
    {
        std::string error;
        auto config = sim::ParseBoardConfig(options, error);
        EXPECT_TRUE(config) << error;
        sim::Board board(*config);
        FakeOperator op;
        System sys(board, board.clock(), op);
        // Port access must return 0 before the connection is opened.
        EXPECT_EQ(InitPortAccess(sys), 0);
        OpenPortConnection(sys, 0, GetParam());
        FakeLog log;
        ShowInformation(sys, log);
        return log.text;
    }
};

// The name generator gives each mode a readable suffix. Any mode other than LinkModeBiDir is
// labelled Epp.
INSTANTIATE_TEST_SUITE_P(Modes, BoardInformation, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeBiDir ? "BiDir" : "Epp"; });

TEST_P(BoardInformation, DefaultBoardAnswersEverything)
{
    // The empty option string gives the default board: seven lines, each ending in CRLF.
    EXPECT_EQ(Run(""), "Boot Version:1.05\r\n"
                       "Firmware Version: 1.52\r\n"
                       "RAM size: 128Kb\r\n"
                       "MCU speed: 16000000\r\n"
                       "FPGA speed: 40000000\r\n"
                       "Serial 4F52-5658-0001-0203-1020-3040-5060-7080\r\n"
                       "CRC = 1234 - 5678 - ABCD\r\n");
}

TEST_P(BoardInformation, FaultsShowAsTheirFailureLines)
{
    struct Case {
        const char* options;
        std::vector<const char*> fragments;
    };
    // Each case checks pieces of the text, not the whole log, so only the lines a fault changes
    // are pinned. A silent board shows MCU speed 1 and FPGA speed 0, and both the serial and the
    // CRC fail.
    const Case cases[] = {
        {"silent", {"MCU speed: 1\r\nFPGA speed: 0\r\nSerial Not Read\r\nerr!!! CRC Not Read!\r\n"}},
        {"serial-status=1,crc-status=1", {"FPGA speed: 40000000\r\nSerial Not Read\r\nCRC Not Read!\r\n"}},
        {"cut=28:3", {"-7080\r\nerr!!! CRC Not Read!\r\n"}},
        {"cut=2:16", {"FPGA speed: 40000000\r\nSerial Not Read\r\nCRC = 1234 - 5678 - ABCD\r\n"}},
        {"firmware-version=0x1A0F,crc=010203040506", {"Firmware Version: 1A.0F\r\n", "CRC = 0403 - 0201 - 0605\r\n"}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's option string.
        SCOPED_TRACE(c.options);
        const std::string text = Run(c.options);
        for (const char* fragment : c.fragments)
            EXPECT_NE(text.find(fragment), std::string::npos) << text;
    }
}

} // namespace
} // namespace orvex::test
