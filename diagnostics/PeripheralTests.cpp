#include "diagnostics/PeripheralTests.h"

#include <cmath>

#include "base/Clock.h"
#include "base/Format.h"
#include "diagnostics/RateMeasure.h"
#include "diagnostics/TestContext.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {

constexpr int TimerWaits = 10;
constexpr int TimerArgument = 250;
constexpr int TimerBudget = 0x7FFFFFFF;
constexpr int PwmSteps = 512;
constexpr int SerialRun = 2000;
constexpr int ProbeCharacter = 0x41;

} // namespace

void RunTimerTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    link.ResetLink(0);
    // The preamble of three CmdNop; the first one also proves that the controller takes bytes.
    if (link.SendByte(CmdNop) != 0)
        return ctx.Fail("PE signal not ready, failed\r\n");
    link.SendByte(CmdNop);
    link.SendByte(CmdNop);

    enum { Done, Timeout, WrongAnswer } outcome = Done;
    const uint64_t start = ctx.sys.clock.Ticks();
    for (int i = 0; i < TimerWaits && outcome == Done; ++i) {
        link.SendByte(CmdTimerWait);
        link.SendByte(TimerArgument);
        const int r = ReadReply(link, TimerBudget);
        if (r < 0)
            outcome = Timeout;
        else if (r != 0x00)
            outcome = WrongAnswer;
    }
    const uint64_t end = ctx.sys.clock.Ticks();

    if (outcome == Timeout)
        return ctx.Fail(" Timeout error\r\n");
    if (outcome == WrongAnswer)
        return ctx.Fail(" Answer error\r\n");
    if (ctx.frequency == 0)
        return;
    // Ten waits of 250 units take 2.5 s on a timer that counts milliseconds: times 0.4 the
    // result reads 1.000000 for an exact timer, and the deviation as a factor otherwise.
    const double ratio = ElapsedSeconds(start, end, ctx.frequency) * 0.4;
    ctx.result += Format("%f\r\n", ratio);
    ctx.measured = Measurement{ratio, "ratio"};
    // A figure on the boundary passes, whatever the rounding of the subtraction.
    if (std::fabs(ratio - 1.0) > ctx.options.timerTolerancePercent / 100 + 1e-12)
        ctx.Fail();
}

void RunPwmTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    for (int v = 0; v < PwmSteps; ++v) {
        if (link.SendByte(CmdSetPwm) != 0) {
            ctx.result = "tx error ";
            return ctx.Fail("failed\r\n");
        }
        link.SendByte(v & 0xFF);
        if (ReadReply(link, ReplyBudget) != 0x00)
            return ctx.Fail("failed\r\n");
        ctx.sys.clock.SleepMs(1);
    }
    ctx.result += "ok\r\n";
}

void RunSerialPortTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    link.SendByte(CmdNop);
    if (link.SendByte(CmdNop) != 0)
        return ctx.Fail("interface error\r\n");
    if (SetupSerialPort(link, ctx.sys.ControllerInfo, 9600, 8, 0, 1) != 0)
        return ctx.Fail("failed\r\n");
    QuerySerialPort(link);
    QuerySerialPort(link);

    link.SendByte(CmdSerialTransmit);
    link.SendByte(ProbeCharacter);
    ctx.sys.clock.SleepMs(1);
    link.SendByte(CmdSerialStatus);
    // A missing status reply (-1) has the bit set too.
    if (ReadReply(link, ReplyBudget) & SerialCharacterWaiting) {
        link.SendByte(CmdSerialReceive);
        if (ReadReply(link, ReplyBudget) == ProbeCharacter)
            ctx.result += " Loopback found, ";
    }

    for (int i = 0; i < SerialRun; ++i) {
        const int first = link.SendByte(CmdSerialTransmit);
        const int second = link.SendByte(i & 0xFF);
        if (first != 0 || second != 0)
            return ctx.Fail("tx error\r\n");
    }
    ctx.result += "ok\r\n";
}

} // namespace orvex
