// The port trace, read back: the lines of one BiDir byte handshake and of one EPP cycle as the
// link drives them on the virtual board, and nothing written that did not change. Each case
// runs twice: with the trace watching the board from in front, as it watches any backend, and
// with the board showing the trace its accesses itself, as the front ends open it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

#include "link/Commands.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "port/trace/TraceBackend.h"
#include "sim/Board.h"
#include "sim/TracedBoard.h"
#include "tests/sim/VcdReader.h"
#include "tests/support/FakeOperator.h"

namespace orvex::sim {
namespace {

using test::VcdChange;

// A virtual board behind a trace, up to the mode selection. shows: the board shows the trace
// its accesses itself.
class BoardUnderTrace {
public:
    BoardUnderTrace(const char* name, bool shows)
        : path_(::testing::TempDir() + name + (shows ? "-shown" : "") + std::to_string(getpid()) + ".vcd"),
          board_(shows ? std::make_unique<TracedBoard>() : std::make_unique<Board>()),
          trace_(std::make_unique<TraceBackend>(*board_, board_->clock())), sys_(*trace_, board_->clock(), op_)
    {
        std::string error;
        EXPECT_TRUE(trace_->Open(path_, error)) << error;
        EXPECT_EQ(InitPortAccess(sys_), 0);
        sys_.port.PortBase = board_->base();
    }
    ~BoardUnderTrace() { std::remove(path_.c_str()); }

    System& sys() { return sys_; }
    // Trace time now, in the trace's 100 ns: the board's clock runs in microseconds from 0.
    uint64_t Now() { return board_->clock().Ticks() * 10; }
    void Pause(unsigned ms) { board_->clock().SleepMs(ms); }
    // Ends the trace and reads back the changes after since, of the signals named.
    std::vector<VcdChange> ChangesAfter(uint64_t since, const std::set<std::string>& signals)
    {
        trace_.reset();
        const test::Vcd vcd = test::ReadVcd(path_);
        EXPECT_TRUE(vcd.wellFormed);
        std::vector<VcdChange> picked;
        std::copy_if(vcd.changes.begin(), vcd.changes.end(), std::back_inserter(picked),
                     [&](const VcdChange& c) { return c.time > since && signals.count(c.signal); });
        return picked;
    }
    test::Vcd Whole()
    {
        trace_.reset();
        return test::ReadVcd(path_);
    }
    // Ends the trace and reads back the file as it is.
    std::string Bytes()
    {
        trace_.reset();
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
    std::unique_ptr<Board> board_;
    std::unique_ptr<TraceBackend> trace_;
    test::FakeOperator op_;
    System sys_;
};

// Changes as (signal, value) groups of equal time, the times rising from group to group.
using Steps = std::vector<std::vector<std::pair<std::string, int>>>;

class BoardTrace : public ::testing::TestWithParam<bool> {};

Steps StepsOf(const std::vector<VcdChange>& changes)
{
    Steps steps;
    uint64_t time = 0;
    for (const VcdChange& c : changes) {
        if (steps.empty() || c.time != time)
            steps.emplace_back();
        EXPECT_GE(c.time, time);
        time = c.time;
        steps.back().emplace_back(c.signal, c.value);
    }
    return steps;
}

TEST_P(BoardTrace, BiDirByteHandshakeShowsOnTheLines)
{
    BoardUnderTrace traced("bidir", GetParam());
    Link& link = traced.sys().link;
    link.SelectLinkMode(LinkModeBiDir);
    traced.sys().port.PortOut(0x37A, 0x04); // idle, and the lines known before the byte
    traced.sys().port.PortIn(0x379);
    const uint64_t since = traced.Now();
    ASSERT_EQ(link.SendByte(0x2A), 0);
    const Steps steps = StepsOf(traced.ChangesAfter(since, {"nStrobe", "nAutoFd", "Busy", "D"}));
    // The strobe announces, the byte goes out, AUTOFEED marks it valid; the controller raises
    // Busy to take it, both strobes go back, and Busy falls: ready for the next byte.
    const Steps expected{{{"nStrobe", 0}}, {{"D", 0x2A}}, {{"nAutoFd", 0}}, {{"Busy", 1}},
                         {{"nStrobe", 1}, {"nAutoFd", 1}}, {{"Busy", 0}}};
    EXPECT_EQ(steps, expected);
}

TEST_P(BoardTrace, EppCycleShowsTheByteAndTheStrobesOfTheChip)
{
    BoardUnderTrace traced("epp", GetParam());
    Link& link = traced.sys().link;
    link.SelectLinkMode(LinkModeEpp);
    const uint64_t since = traced.Now();
    ASSERT_EQ(link.SendByte(1), 0); // the identity request; its first byte is 0x05
    ASSERT_EQ(ReadReply(link, ReplyBudget), 0x05);
    traced.sys().port.PortIn(0x379);
    const std::vector<VcdChange> changes = traced.ChangesAfter(since, {"nStrobe", "nAutoFd", "D", "EppData"});
    const Steps expected{
        {{"D", 1}, {"EppData", 1}, {"nStrobe", 0}, {"nAutoFd", 0}}, // write cycle: nWrite and nDataStb low
        {{"nStrobe", 1}, {"nAutoFd", 1}},
        {{"D", 5}, {"EppData", 5}, {"nAutoFd", 0}}, // read cycle: nDataStb alone
        {{"nAutoFd", 1}},
    };
    EXPECT_EQ(StepsOf(changes), expected);
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_EQ(changes[4].time - changes[0].time, 5u) << "the strobes end halfway to the next access, 1 us on";
}

TEST_P(BoardTrace, OnlyChangesAreWrittenUnderTheNamesOfThePins)
{
    BoardUnderTrace traced("whole", GetParam());
    for (int mode : {LinkModeBiDir, LinkModeEpp})
        EXPECT_EQ(OpenPortConnection(traced.sys(), 0, mode), 0);
    const test::Vcd vcd = traced.Whole();
    ASSERT_TRUE(vcd.wellFormed);
    EXPECT_EQ(vcd.timescale, "100ns") << "half the board's microsecond";
    EXPECT_EQ(vcd.signals, (std::vector<std::string>{"nStrobe", "nAutoFd", "nInit", "nSelectIn", "Dir", "nAck",
                                                     "Busy", "PE", "Select", "nError", "Timeout", "D", "EppData",
                                                     "EcrMode"}));
    std::map<std::string, int> last;
    for (const VcdChange& c : vcd.changes) {
        EXPECT_FALSE(last.count(c.signal) && last[c.signal] == c.value) << c.signal << " at " << c.time;
        last[c.signal] = c.value;
    }
    EXPECT_EQ(last["EcrMode"], 4) << "EPP last";
    EXPECT_GT(vcd.changes.size(), 1000u);
}

// More accesses than the writer's blocks hold at once: the run waits for the writer, and
// every change still arrives, in order.
TEST_P(BoardTrace, ALongRunKeepsEveryChange)
{
    BoardUnderTrace traced("long", GetParam());
    PortBackend& port = traced.sys().backend;
    const uint16_t control = static_cast<uint16_t>(traced.sys().port.PortBase + RegControl);
    constexpr int Toggles = 300000;
    for (int i = 0; i < Toggles; ++i)
        port.Write(control, i % 2 ? 0x04 : 0x05); // nStrobe down and up
    const test::Vcd vcd = traced.Whole();
    ASSERT_TRUE(vcd.wellFormed);
    std::vector<int> strobe;
    for (const VcdChange& c : vcd.changes)
        if (c.signal == "nStrobe")
            strobe.push_back(c.value);
    ASSERT_GE(strobe.size(), static_cast<size_t>(Toggles));
    for (size_t i = strobe.size() - Toggles; i < strobe.size(); ++i)
        ASSERT_EQ(strobe[i], i % 2 == (strobe.size() - Toggles) % 2 ? 0 : 1) << i;
}

// A pause longer than a record's step field (2^37 ticks, 38 hours of the board's time) keeps
// its length.
TEST_P(BoardTrace, ALongPauseKeepsItsTime)
{
    BoardUnderTrace traced("pause", GetParam());
    PortBackend& port = traced.sys().backend;
    const uint16_t control = static_cast<uint16_t>(traced.sys().port.PortBase + RegControl);
    port.Write(control, 0x05);
    traced.Pause(140000000);
    port.Write(control, 0x04);
    const uint64_t at = traced.Now();
    const std::vector<VcdChange> strobe = traced.ChangesAfter(0, {"nStrobe"});
    ASSERT_FALSE(strobe.empty());
    EXPECT_EQ(strobe.back().time, at);
    EXPECT_EQ(strobe.back().value, 1);
    EXPECT_GT(at, uint64_t{1400000000000});
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTrace, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "shown" : "watched"; });

TEST(BoardTraceFile, ABoardThatShowsItsAccessesWritesTheSameFile)
{
    std::string files[2];
    for (bool shows : {false, true}) {
        BoardUnderTrace traced("same", shows);
        Link& link = traced.sys().link;
        for (int mode : {LinkModeBiDir, LinkModeEpp}) {
            ASSERT_EQ(OpenPortConnection(traced.sys(), 0, mode), 0);
            ASSERT_EQ(link.SendByte(1), 0);
            ASSERT_EQ(ReadReply(link, ReplyBudget), 0x05);
        }
        files[shows] = traced.Bytes();
    }
    EXPECT_GT(files[0].size(), 1000u);
    EXPECT_TRUE(files[0] == files[1]);
}

// The board forgets a trace that ends before it.
TEST(BoardTraceFile, ABoardOutlivesItsTrace)
{
    TracedBoard board;
    const auto control = static_cast<uint16_t>(board.base() + RegControl);
    {
        TraceBackend trace(board, board.clock());
        std::string error;
        ASSERT_TRUE(trace.Open("/dev/null", error)) << error;
        trace.Write(control, 0x05);
    }
    board.Write(control, 0x04);
    EXPECT_EQ(board.Read(control), 0x04);
}

// A trace that cannot be written is the backend's reason, even before the port closes and
// while the little written so far is still buffered.
TEST(BoardTraceFile, AFailedWriteIsReported)
{
    Board board;
    TraceBackend trace(board, board.clock());
    std::string error;
    ASSERT_TRUE(trace.Open("/dev/full", error)) << error;
    test::FakeOperator op;
    System sys(trace, board.clock(), op);
    ASSERT_EQ(InitPortAccess(sys), 0);
    trace.Write(static_cast<uint16_t>(board.base() + RegControl), 0x05);
    EXPECT_EQ(trace.RefusalReason(), "writing the trace /dev/full failed: No space left on device");
}

} // namespace
} // namespace orvex::sim
