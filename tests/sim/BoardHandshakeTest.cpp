/*
 * Drives the simulated board through RegisterHost at register level to pin down the parallel-port
 * handshakes. These cover byte-mode (BiDir) transfers on the control and status lines, EPP cycles
 * through the data register at base+4, the EPP time-out bit, the reset pulse, and the count, echo
 * and timer commands. On a chip with an ECR, Ecr(0x20) selects byte mode and Ecr(0x80) selects
 * EPP; with no-ecr both paths work at once. Between port accesses the Board's controller, clock
 * and config are read or changed directly, to check the state behind the lines.
 */
#include <gtest/gtest.h>

#include "sim/Board.h"
#include "tests/sim/RegisterHost.h"

namespace orvex::sim {
namespace {

using test::RegisterHost;

constexpr uint8_t Busy = 0x80, Intr = 0x40, Pe = 0x20, Timeout = 0x01;

// The default identity as it goes over the wire: versions, RAM size, clocks, unused word.
const std::vector<int> DefaultInfo{0x05, 0x01, 0x52, 0x01, 0x80, 0x00, 0x00, 0x24,
                                   0xF4, 0x00, 0x00, 0x5A, 0x62, 0x02, 0x00, 0x00};

TEST(BoardHandshake, BiDirSendMovesTheLinesAsTheHostExpects)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x20);
    EXPECT_EQ(host.Status() & (Busy | Pe | Intr), Busy | Pe) << "idle: ready, nothing to say";

    // The byte is taken on the change from control 0x05 to 0x07 (bit 0x02 set), not on the data
    // write. Writing 0x07 again is no new change, and 0x04 ends the cycle.
    host.Control(0x05);
    board.Write(RegisterHost::Base, 0x01);
    EXPECT_TRUE(board.controller().received().empty()) << "the byte is taken on the strobe, not on the data write";
    host.Control(0x07);
    EXPECT_EQ(host.Status() & Busy, 0) << "BUSY falls to acknowledge";
    EXPECT_EQ(board.controller().received(), std::vector<uint8_t>{0x01});
    EXPECT_EQ(board.data(), 0x01);
    EXPECT_EQ(board.control(), 0x07);
    host.Control(0x07);
    EXPECT_EQ(board.controller().received().size(), 1u) << "a repeated write of the same strobe is no new byte";
    host.Control(0x04);
    EXPECT_EQ(host.Status() & (Busy | Intr), Busy | Intr) << "BUSY back high, the reply is due";
}

TEST(BoardHandshake, BiDirReceiveOffersTheByteOnRequest)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x20);
    ASSERT_TRUE(host.BiDirSend(1));

    board.Write(RegisterHost::Base, 0x33);
    // 0x24 sets the direction bit 0x20 so the data lines face the host. 0x26 then asks for a byte:
    // BUSY falls, and the data register shows the controller's first reply byte, 0x05, instead of
    // the 0x33 the host latched.
    host.Control(0x24);
    EXPECT_EQ(host.Status() & Busy, Busy);
    host.Control(0x26);
    EXPECT_EQ(host.Status() & Busy, 0);
    EXPECT_EQ(board.Read(RegisterHost::Base), 0x05) << "the controller drives the reversed data lines";
    host.Control(0x04);
    EXPECT_EQ(host.Status() & Busy, Busy);
    EXPECT_EQ(board.Read(RegisterHost::Base), 0x33) << "lines turned back: the host's latch again";

    // The first byte was fetched by hand above, so 15 remain, and once they are all fetched the
    // interrupt line falls.
    std::vector<int> rest = host.BiDirReceiveAll(15);
    EXPECT_EQ(rest, std::vector<int>(DefaultInfo.begin() + 1, DefaultInfo.end()));
    EXPECT_EQ(host.Status() & Intr, 0);
}

TEST(BoardHandshake, ByteModeIgnoresTheEppRegister)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x20);
    // In byte mode an EPP write at base+4 reaches nobody and an EPP read there gives 0xFF; neither
    // sets the time-out bit.
    host.EppSend(1);
    EXPECT_TRUE(board.controller().received().empty());
    EXPECT_EQ(board.Read(RegisterHost::Base + 4), 0xFF);
    EXPECT_EQ(host.Status() & Timeout, 0);
}

TEST(BoardHandshake, EppTransfersBytesThroughTheEppRegister)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x80);
    host.EppSend(1);
    EXPECT_EQ(host.EppReceiveAll(16), DefaultInfo);
    EXPECT_EQ(host.Status() & (Intr | Timeout), 0);
}

TEST(BoardHandshake, EppTimeOutBitIsSetByAFailedCycleAndClearedByWritingIt)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x80);
    // With the lines facing the host an EPP read cycle runs, and with no reply pending it fails
    // with 0xFF and sets the time-out bit. That bit is cleared only by writing it back as 1 to the
    // status register, not as 0.
    host.Control(0x24);
    EXPECT_EQ(board.Read(RegisterHost::Base + 4), 0xFF) << "nothing pending";
    EXPECT_EQ(host.Status() & Timeout, Timeout);
    board.Write(RegisterHost::Base + 1, host.Status() & ~Timeout);
    EXPECT_EQ(host.Status() & Timeout, Timeout) << "writing 0 does not clear it on this chip";
    board.Write(RegisterHost::Base + 1, host.Status() | Timeout);
    EXPECT_EQ(host.Status() & Timeout, 0);

    BoardConfig silent;
    silent.silent = true;
    // A silent board takes no byte, so the write cycle times out and PE stays low.
    Board mute(silent);
    RegisterHost muteHost(mute);
    muteHost.Ecr(0x80);
    muteHost.EppSend(1);
    EXPECT_EQ(muteHost.Status() & (Timeout | Pe), Timeout) << "a write nobody takes times out";
}

TEST(BoardHandshake, ResetPulseDropsTheReplyAndTheCommandInProgress)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x80);
    host.EppSend(26); // echo mode
    host.EppSend(5);
    ASSERT_EQ(host.Status() & Intr, Intr);

    // Dropping bit 0x04 (0x02, then 0x00) holds the board in reset. The 7 sent meanwhile is lost,
    // and once 0x04 returns, both echo mode and the pending reply to 5 are gone.
    host.Control(0x02);
    EXPECT_EQ(host.Status() & (Pe | Intr), 0) << "held in reset";
    host.EppSend(7);
    host.Control(0x00);
    host.Control(0x04);
    EXPECT_EQ(host.Status() & (Pe | Intr), Pe);

    host.EppSend(1); // a command again, not an echo
    EXPECT_EQ(host.EppReceiveAll(16), DefaultInfo);
}

TEST(BoardHandshake, CountAndEchoCommands)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x20);
    // 14 followed by 0x2C, 0x01 asks for 0x012C = 300 bytes, low byte first. Byte i is i & 0xFF,
    // so byte 299 is 299 - 256 = 43.
    for (uint8_t b : {14, 0x2C, 0x01}) // 300 bytes
        ASSERT_TRUE(host.BiDirSend(b));
    std::vector<int> pattern = host.BiDirReceiveAll(300);
    EXPECT_EQ(pattern[0], 0);
    EXPECT_EQ(pattern[255], 255);
    EXPECT_EQ(pattern[299], 43) << "the low 8 bits of the count";
    EXPECT_EQ(host.Status() & Intr, 0);

    // 26 starts echo mode: each byte comes straight back until a 0, which is answered and ends it.
    ASSERT_TRUE(host.BiDirSend(26));
    for (int v = 100; v <= 132; ++v) {
        ASSERT_TRUE(host.BiDirSend(static_cast<uint8_t>(v)));
        ASSERT_EQ(host.BiDirReceive(), v);
    }
    ASSERT_TRUE(host.BiDirSend(0));
    EXPECT_NE(host.BiDirReceive(), -1) << "the 0 that ends echo mode is answered";
    ASSERT_TRUE(host.BiDirSend(0));
    EXPECT_EQ(host.Status() & Intr, 0) << "0 outside echo mode is answered by nothing";
}

// A long reply is made as it is fetched; a command that arrives before its end still gets
// its own reply only after the whole of it.
TEST(BoardHandshake, ALongReplyCutIntoByTheNextCommandComesWholeFirst)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x80);
    for (uint8_t b : {14, 0x2C, 0x01}) // 300 bytes
        host.EppSend(b);
    // Fetching 100 of 300 bytes leaves 200. The echo command and its 7 queue behind them, so the
    // next 201 bytes are those 200 and then the echo.
    std::vector<int> got = host.EppReceiveAll(100);
    host.EppSend(26); // echo mode
    host.EppSend(7);
    const std::vector<int> after = host.EppReceiveAll(201);
    got.insert(got.end(), after.begin(), after.end());
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i)
        expected.push_back(i & 0xFF);
    expected.push_back(7);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(host.Status() & Intr, 0);
}

// The status lines follow what changes between two reads with no other access in between:
// the config handed out for writing, a reply falling due, the last reply fetched.
// What the port chip does with an EPP cycle at each control value. A chip with an ECR runs a
// read only at 0x24 and a write only at 0x04; otherwise no cycle runs and nothing times out.
TEST(BoardHandshake, EppCyclesRunOnlyWithTheDataLinesFacingTheByte)
{
    // Each row gives the control value set before one EPP read and one EPP write, and whether each
    // of those cycles should run.
    struct Case {
        const char* options;
        uint8_t control;
        bool reads; // a read fetches the first reply byte
        bool writes; // a write hands a byte over
    };
    // epp-any-control runs both cycles at any control value, while no-ecr keeps the default rule:
    // a read at 0x24, a write at 0x04.
    const Case cases[] = {
        {"", 0x24, true, false},
        {"", 0x04, false, true},
        {"", 0x26, false, false}, // AUTOFEED asserted
        {"", 0x2C, false, false}, // SELECT IN asserted
        {"", 0x34, true, false},  // the interrupt enable is no line
        {"epp-any-control", 0x04, true, true},
        {"epp-any-control", 0x26, true, true},
        {"no-ecr", 0x24, true, false},
        {"no-ecr", 0x04, false, true},
    };
    for (const Case& c : cases) {
        std::string error;
        Board board(*ParseBoardConfig(c.options, error));
        RegisterHost host(board);
        host.Ecr(0x80);
        host.EppSend(1);
        // Waiting for the interrupt line makes sure the reply to command 1 is due before the read
        // is tried.
        ASSERT_TRUE(host.WaitLine(Intr, true)) << c.options;
        host.Control(c.control);
        const std::string name = std::string(c.options) + " at control " + std::to_string(c.control);
        // A read that runs fetches the first identity byte, 0x05; a read that does not run gives
        // 0xFF and sets no time-out.
        EXPECT_EQ(board.Read(RegisterHost::Base + 4), c.reads ? 0x05 : 0xFF) << name;
        EXPECT_EQ(host.Status() & (Intr | Timeout), Intr) << name << ": no time-out, and more to come";
        board.Write(RegisterHost::Base + 4, 0x1A);
        // Command 1 is always one received byte; the 0x1A written here adds a second only when the
        // write cycle runs.
        EXPECT_EQ(board.controller().received().size(), c.writes ? 2u : 1u) << name;
    }
}

TEST(BoardHandshake, WithoutAnEcrTheChipIsByteModeAndEppAtOnce)
{
    std::string error;
    Board board(*ParseBoardConfig("no-ecr", error));
    RegisterHost host(board);
    host.Ecr(0x80);
    // The Ecr(0x80) write has nowhere to go. Even so, both the BiDir handshake and EPP cycles
    // serve the same reply: its first byte comes by handshake and the other 15 by EPP.
    EXPECT_EQ(board.Read(RegisterHost::Base + 0x402), 0xFF) << "nothing answers at the ECR";
    ASSERT_TRUE(host.BiDirSend(1));
    EXPECT_EQ(host.BiDirReceive(), 0x05) << "the handshake works on the control lines";
    EXPECT_EQ(host.EppReceiveAll(15), std::vector<int>(DefaultInfo.begin() + 1, DefaultInfo.end()))
        << "and EPP cycles on the same port";
    host.Control(0x24);
    EXPECT_EQ(board.Read(RegisterHost::Base + 4), 0xFF);
    EXPECT_EQ(host.Status() & Timeout, Timeout) << "a read with nothing to fetch times out";
}

TEST(BoardHandshake, StatusFollowsConfigAndTimeBetweenReads)
{
    Board board;
    RegisterHost host(board);
    host.Ecr(0x80);
    EXPECT_EQ(host.Status() & (Pe | Intr), Pe);
    // statusStuckLow forces the given status bits low whatever the board would show. takeBytes 0
    // also drops PE, since the controller takes no more bytes, and -1 lets bytes be taken again
    // for the rest of the test.
    board.controller().config().statusStuckLow = Pe;
    EXPECT_EQ(host.Status() & Pe, 0);
    board.controller().config().statusStuckLow = 0;
    board.controller().config().takeBytes = 0;
    EXPECT_EQ(host.Status() & Pe, 0) << "the controller takes no more";
    board.controller().config().takeBytes = -1;

    // Command 0x0C with argument 2 replies after 2 units of virtual time, which only
    // board.clock().SleepMs advances. So the reply is not due after 1 ms but is due after 2 ms,
    // with no port access in between, and its byte is 0x00.
    host.EppSend(0x0C); // timer: 2 units of 1 ms
    host.EppSend(2);
    EXPECT_EQ(host.Status() & Intr, 0);
    board.clock().SleepMs(1);
    EXPECT_EQ(host.Status() & Intr, 0) << "not yet due";
    board.clock().SleepMs(1);
    EXPECT_EQ(host.Status() & Intr, Intr) << "due by time alone";
    host.Control(0x24);
    EXPECT_EQ(board.Read(RegisterHost::Base + 4), 0x00);
    EXPECT_EQ(host.Status() & Intr, 0) << "fetched";
    EXPECT_EQ(host.Status() & Timeout, 0);
}

TEST(BoardPort, OnlyTheBoardsPortAnswersAndAccessTakesVirtualTime)
{
    BoardConfig config;
    config.ports = {0, 0, 0x278, 0x3BC, 0, 0, 0, 0, 0};
    // Only ports[2] and ports[3] are set, and the board answers at 0x278, the entry at index 2.
    Board board(config);
    EXPECT_EQ(board.base(), 0x278);
    const uint64_t before = board.clock().Ticks();
    board.Write(0x278 + 0x402, 0x80);
    EXPECT_EQ(board.Read(0x278 + 0x402), 0x80);
    EXPECT_EQ(board.Read(0x378 + 1), 0xFF) << "no port there";
    // Each port access costs one tick, the unanswered read at 0x378+1 included: 3 accesses make 3
    // ticks. SleepMs(60) adds 60000, so one millisecond is 1000 ticks.
    EXPECT_EQ(board.clock().Ticks() - before, 3u);
    board.clock().SleepMs(60);
    EXPECT_EQ(board.clock().Ticks() - before, 60003u);

    ParallelPortList list;
    bool ready = false;
    // The list reports two ports, the two non-zero entries, and carries the configured table
    // unchanged; CloseIoAccess clears ready.
    EXPECT_TRUE(board.OpenIoAccess(list, ready));
    EXPECT_TRUE(ready);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Base, config.ports);
    board.CloseIoAccess(ready);
    EXPECT_FALSE(ready);
}

} // namespace
} // namespace orvex::sim
