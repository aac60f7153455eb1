// Start-up against the virtual board, in both link modes.
#include <gtest/gtest.h>

#include <memory>

#include "link/PortConnection.h"
#include "link/System.h"
#include "sim/Board.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {
namespace {

using Messages = std::vector<ShownMessage>;

// Builds a simulated board from an option string, then a System over that board, its clock and a
// FakeOperator that records each message shown.
struct BoardRig {
    explicit BoardRig(const std::string& options)
    {
        std::string error;
        auto config = sim::ParseBoardConfig(options, error);
        EXPECT_TRUE(config) << error;
        board = std::make_unique<sim::Board>(*config);
        sys = std::make_unique<System>(*board, board->clock(), op);
    }

    FakeOperator op;
    std::unique_ptr<sim::Board> board;
    std::unique_ptr<System> sys;
};

class BoardStartup : public ::testing::TestWithParam<int> {};

// Runs every test once in each link mode, naming the runs BiDir and Epp.
INSTANTIATE_TEST_SUITE_P(Modes, BoardStartup, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeBiDir ? "BiDir" : "Epp"; });

TEST_P(BoardStartup, EachBoardEndsInItsState)
{
    struct Case {
        const char* options;
        int opened;
        Messages messages;
        uint16_t bootVersion;
        uint32_t mcuSpeed;
    };
    const Messages bootWarning{
        {MessageKind::Error, "Warning!\nOrvex controller run in BOOT mode!\nRepair firmware, please!"}};
    // Each case gives the board options, then the OpenPortConnection result, the operator
    // messages, and the bootVersion and mcuSpeed left afterwards. Refused boards leave bootVersion
    // 0 and mcuSpeed 1, except echo-wrong and corrupt, which leave mcuSpeed 0. Boot mode still
    // opens with 0 but shows the firmware warning.
    const Case cases[] = {
        {"", 0, {}, 0x0105, 16000000},
        {"silent", 1, {}, 0, 1},
        {"boot-version=0xFFFF", 1, {}, 0, 1},
        {"ram=0", 1, {}, 0, 1},
        {"cut=1:8", 1, {}, 0, 1},
        {"boot", 0, bootWarning, 0x0105, 16000000},
        {"echo-wrong=0", 1, {}, 0, 0},
        {"corrupt=14:31:0", 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        BoardRig r(c.options);
        ASSERT_EQ(InitPortAccess(*r.sys), 0);
        EXPECT_EQ(OpenPortConnection(*r.sys, 0, GetParam()), c.opened);
        EXPECT_EQ(r.op.messages, c.messages);
        EXPECT_EQ(r.sys->ControllerInfo.bootVersion, c.bootVersion);
        EXPECT_EQ(r.sys->ControllerInfo.mcuSpeed, c.mcuSpeed);
        // The ECR value depends only on the mode, 0x80 for EPP and 0x20 for BiDir, even when the
        // open fails.
        EXPECT_EQ(r.board->ecr(), GetParam() == LinkModeEpp ? 0x80 : 0x20);
        EXPECT_EQ(ClosePortConnection(*r.sys), 0);
        // Closing must clear PortAccessReady whether or not the open succeeded.
        EXPECT_FALSE(r.sys->port.PortAccessReady);
    }
}

TEST_P(BoardStartup, MissingPortsAreReported)
{
    // lpt1=0 gives a board with no ports, so InitPortAccess returns 2 and reports it.
    BoardRig none("lpt1=0");
    EXPECT_EQ(InitPortAccess(*none.sys), 2);
    EXPECT_EQ(none.op.messages, (Messages{{MessageKind::Error, "LPT ports not detected!"}}));

    BoardRig one("");
    ASSERT_EQ(InitPortAccess(*one.sys), 0);
    // The default board has no port at index 1. The open returns 0 but shows a message and leaves
    // PortBase at 0.
    EXPECT_EQ(OpenPortConnection(*one.sys, 1, GetParam()), 0);
    EXPECT_EQ(one.op.messages, (Messages{{MessageKind::Error, "Selected port not detected!"}}));
    EXPECT_EQ(one.sys->port.PortBase, 0);
}

} // namespace
} // namespace orvex::test
