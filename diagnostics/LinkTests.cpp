/*
 * Runs the parallel link tests: a timed burst of status-port reads, a send test that checks the
 * handshake and then times a stream of no-op bytes, and a receive test. The receive test checks a
 * counting pattern from the controller and then an echo of each byte value. Rates are recorded
 * only when the clock frequency is known.
 */
#include "diagnostics/LinkTests.h"

#include "base/Clock.h"
#include "base/Format.h"
#include "diagnostics/RateMeasure.h"
#include "diagnostics/TestContext.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {

constexpr int BlockCount = 53195; // 0xCFCB
constexpr int SendCount = 2 * BlockCount;
constexpr int StaleReads = 16;
constexpr int StaleBudget = 100;

void AppendRate(TestContext& ctx, const char* format, const char* unit, double count, uint64_t start, uint64_t end)
{
    // With no clock frequency no rate can be computed, so neither a speed line nor a measurement
    // is recorded.
    if (ctx.frequency == 0)
        return;
    const unsigned rate = RatePerSecond(count, start, end, ctx.frequency);
    ctx.result += Format(format, rate);
    ctx.measured = Measurement{static_cast<double>(rate), unit};
}

} // namespace

void RunLptPortTest(TestContext& ctx)
{
    Port& port = ctx.sys.port;
    const uint16_t status = port.PortBase + RegStatus;
    const uint64_t start = ctx.sys.clock.Ticks();
    for (int i = 0; i < BlockCount; ++i) {
        port.PortIn(status);
        port.PortIn(status);
        port.PortIn(status);
        port.PortIn(status);
        port.PortIn(status);
    }
    const uint64_t end = ctx.sys.clock.Ticks();
    // Five reads per pass over BlockCount passes make 265975 reads in all.
    AppendRate(ctx, "Speed %u\r\n", "reads/s", BlockCount * 5.0, start, end);
}

void RunLptTxTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    link.ResetLink(0);
    // A nonzero result from the first send fails the test as a PE signal error, before any timing
    // starts.
    if (link.SendByte(CmdNop) != 0)
        return ctx.Fail("PE signal error, failed\r\n");
    if (link.PollStatus() & StatusEppTimeout)
        return ctx.Fail("BUSY signal error, failed\r\n");
    link.SendByte(CmdNop);

    bool failed = false;
    const uint64_t start = ctx.sys.clock.Ticks();
    // The loop stops at the first send that returns nonzero, and a rate is reported only if all
    // 106390 sends succeeded.
    for (int i = 0; i < SendCount && !failed; ++i)
        failed = link.SendByte(CmdNop) != 0;
    const uint64_t end = ctx.sys.clock.Ticks();

    if (failed)
        return ctx.Fail("failed\r\n");
    AppendRate(ctx, "Speed %u\r\n", "bytes/s", SendCount, start, end);
}

void RunLptRxTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    link.ResetLink(0);
    // The preamble of three CmdNop: the controller is at the start of a command afterwards.
    link.SendByte(CmdNop);
    link.SendByte(CmdNop);
    link.SendByte(CmdNop);
    // Up to 16 replies still waiting are read off with a short budget; if one still remains after
    // that, the test fails.
    for (int i = 0; i < StaleReads && (link.PollStatus() & StatusAck); ++i)
        ReadReply(link, StaleBudget);
    if (link.PollStatus() & StatusAck)
        return ctx.Fail("INTR signal error.\r\n");

    link.SendByte(CmdCountPattern);
    SendWord(link, BlockCount);

    enum { Complete, NoData, ShortBlock, WrongByte } outcome = Complete;
    int wrongByte = 0;
    int position = 0;
    const uint64_t start = ctx.sys.clock.Ticks();
    for (; position < BlockCount; ++position) {
        const int r = ReadReply(link, ReplyBudget);
        if (r < 0) {
            outcome = position == 0 ? NoData : ShortBlock;
            break;
        }
        // The expected byte is the position's low byte, so position 256 must read 0x00.
        if (r != (position & 0xFF)) {
            outcome = WrongByte;
            wrongByte = r;
            break;
        }
    }
    const uint64_t end = ctx.sys.clock.Ticks();

    if (outcome == NoData)
        ctx.Fail("No rx data.\r\n");
    else if (outcome == ShortBlock)
        ctx.Fail("Small rx block.\r\n");
    else if (outcome == WrongByte)
        ctx.Fail(Format("Rx Wrong data byte %02X %02X\r\n", wrongByte, position & 0xFF));
    // A reply still waiting after the block is noted in the text, but on its own it does not fail
    // the test.
    if (link.PollStatus() & StatusAck)
        ctx.result += "Rx nonwaiting data\r\n";
    if (outcome != Complete)
        return ctx.Fail("failed\r\n");
    AppendRate(ctx, "Speed %u. ", "bytes/s", BlockCount, start, end);

    link.SendByte(CmdEcho);
    // Each value from 1 to 255 must come back unchanged. The first mismatch fails the test and
    // ends the echo run, and a missing reply of -1 shows as FFFFFFFF.
    for (int v = 1; v <= 255; ++v) {
        link.SendByte(v);
        const int echo = ReadReply(link, ReplyBudget);
        if (echo != v) {
            ctx.Fail(Format("Interface error %02X:%02X\r\n", v, static_cast<unsigned>(echo)));
            break;
        }
    }
    // CmdNop ends the echo run; its answer means nothing.
    link.SendByte(CmdNop);
    ReadReply(link, ReplyBudget);
    link.SendByte(CmdNop);
    if (ctx.verdict == Verdict::Passed)
        ctx.result += "passed\r\n";
}

} // namespace orvex
