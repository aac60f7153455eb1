// "Timer", "PWM" and "Serial port".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "diagnostics/TestCatalogue.h"
#include "tests/diagnostics/SimSystem.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedController.h"

namespace orvex::test {
namespace {

long BytesSoFar(SimSystem& s)
{
    // Gives a take limit a starting point, so the limit counts only the bytes sent after the fault
    // is set.
    return static_cast<long>(s.received().size());
}

// A controller whose timer waits waitMs per command (the argument when waitMs is negative), on
// a clock that only the timer moves, so the measured time is exactly ten waits.
struct TimerRig {
    // sys is declared after controller, clock and op, so those are built before sys takes
    // references to them.
    explicit TimerRig(int waitMs) : sys(controller, clock, op)
    {
        InitPortAccess(sys);
        sys.port.PortBase = 0x378;
        sys.link.SelectLinkMode(LinkModeEpp);
        controller.onByte = [this, waitMs](ScriptedController& c, uint8_t byte) {
            // When the byte just before the current one was 0x0C, the current byte is the timer
            // argument. The clock then moves by waitMs, or by the argument itself when waitMs is
            // negative, in units of 1000 ticks, and the board answers 0x00.
            if (c.sent.size() >= 2 && c.sent[c.sent.size() - 2] == 0x0C) {
                clock.ticks += uint64_t(waitMs < 0 ? byte : waitMs) * 1000;
                c.Reply(0x00);
            }
        };
    }

    ScriptedController controller;
    FakeClock clock;
    FakeOperator op;
    System sys;
};

TEST(TimerTest, TenWaitsOfAQuarterSecondGiveOne)
{
    // With -1 the clock moves by each timer command's own argument, so the result depends only on
    // what TestTimer asks for.
    TimerRig rig(-1);
    std::string result;
    Verdict verdict;
    EXPECT_EQ(RunTest(rig.sys, TestTimer, result, verdict), 0);
    EXPECT_EQ(result, "1.000000\r\n");
    EXPECT_EQ(verdict, Verdict::Passed);
}

TEST(TimerTest, VerdictFailsOutsideTheToleranceAndTheFigureStaysAsPrinted)
{
    const struct {
        unsigned waitMs; // per timer command, on a clock that only the timer moves
        double tolerancePercent;
        const char* result;
        Verdict verdict;
    } cases[] = {
        {250, 2, "1.000000\r\n", Verdict::Passed},
        {255, 2, "1.020000\r\n", Verdict::Passed},
        {256, 2, "1.024000\r\n", Verdict::Failed},
        {245, 2, "0.980000\r\n", Verdict::Passed},
        {500, 2, "2.000000\r\n", Verdict::Failed},
        {500, 100, "2.000000\r\n", Verdict::Passed},
        {0, 2, "0.000000\r\n", Verdict::Failed},
    };
    // The value is waitMs / 250. At 2% tolerance, 255 gives 1.02 and 245 gives 0.98, both on the
    // edge and passing, while 256 gives 1.024 and fails. 500 gives 2.0, which fails at 2% but
    // passes at 100%, and 0 fails.
    for (const auto& c : cases) {
        TimerRig rig(static_cast<int>(c.waitMs));
        TestOptions options;
        options.timerTolerancePercent = c.tolerancePercent;
        std::string result;
        Verdict verdict;
        std::optional<Measurement> measured;
        EXPECT_EQ(RunTest(rig.sys, TestTimer, result, verdict, options, &measured), 0);
        EXPECT_EQ(result, c.result) << c.waitMs;
        EXPECT_EQ(verdict, c.verdict) << c.waitMs << " ms, " << c.tolerancePercent << " %";
        ASSERT_TRUE(measured);
        // The figure handed back through measured equals the printed one, in the unit "ratio".
        EXPECT_DOUBLE_EQ(measured->value, c.waitMs / 250.0);
        EXPECT_STREQ(measured->unit, "ratio");
    }
}

TEST(TimerTest, OnTheVirtualBoardTheHandshakeAddsMicroseconds)
{
    SimSystem s;
    const TestOutcome out = s.Run(TestTimer);
    ASSERT_EQ(out.result.substr(out.result.size() - 2), "\r\n");
    // On the virtual board the clock also counts the time of each handshake, so the figure is
    // checked only to within 1e-4 of 1.
    EXPECT_NEAR(std::atof(out.result.c_str()), 1.0, 1e-4) << out.result;
    EXPECT_EQ(out.verdict, Verdict::Passed);
}

TEST(PwmTest, SweepsEveryValueTwiceEachAfterItsOwnCommand)
{
    SimSystem s;
    const size_t before = s.received().size();
    const TestOutcome out = s.Run(TestPwm);
    EXPECT_EQ(out.result, "ok\r\n");
    EXPECT_EQ(out.verdict, Verdict::Passed);
    const std::vector<uint8_t> sent(s.received().begin() + static_cast<long>(before), s.received().end());
    // There are 512 steps of two bytes each: command 0x1B, then the step's low byte, so every
    // value from 0 to 255 is sent twice.
    ASSERT_EQ(sent.size(), 2 * 512u);
    for (size_t v = 0; v < 512; ++v) {
        ASSERT_EQ(sent[2 * v], 0x1B) << v;
        ASSERT_EQ(sent[2 * v + 1], v & 0xFF) << v;
    }
}

TEST(PwmTest, MissingReplyAtStep300EndsAfter300GoodSteps)
{
    SimSystem s;
    // The 301st 0x1B command gets no reply at all; the byte count shows the test stops right
    // there, after 301 commands or 602 bytes.
    s.config().replyFaults.push_back({.command = 0x1B, .occurrence = 301, .cutAfter = 0});
    const size_t before = s.received().size();
    const TestOutcome out = s.Run(TestPwm);
    EXPECT_EQ(out.result, "failed\r\n");
    EXPECT_EQ(out.verdict, Verdict::Failed);
    EXPECT_EQ(s.received().size() - before, 2 * 301u);
}

TEST(SerialPortTest, ProbeReadsTheCharacterOnlyWhenOneIsWaiting)
{
    for (bool loopback : {false, true}) {
        sim::BoardConfig config;
        config.serialLoopback = loopback;
        SimSystem s(config);
        const TestOutcome out = s.Run(TestSerialPort);
        EXPECT_EQ(out.result, loopback ? " Loopback found, ok\r\n" : "ok\r\n");
        EXPECT_EQ(out.verdict, Verdict::Passed);
        // After the probe character: 0x16, then 0x12 only with a character waiting.
        const std::vector<uint8_t> probe = {0x14, 0x41, 0x16};
        const auto at = std::search(s.received().begin(), s.received().end(), probe.begin(), probe.end());
        ASSERT_NE(at, s.received().end());
        EXPECT_EQ(at[3], loopback ? 0x12 : 0x14);
    }
}

struct PeripheralFault {
    const char* name;
    unsigned test;
    std::function<void(SimSystem&)> inject;
    const char* result;
};

TEST(PeripheralTestsTest, FailureRows)
{
    // reply builds an injector that corrupts byte index of the given reply to a command; takeOnly
    // lets the board accept only the given number of further bytes, counted from when the injector
    // runs.
    auto reply = [](int command, int occurrence, int index, uint8_t value) {
        return [=](SimSystem& s) {
            s.config().replyFaults.push_back(
                {.command = command, .occurrence = occurrence, .corruptAt = index, .corruptValue = value});
        };
    };
    auto takeOnly = [](long bytes) { return [=](SimSystem& s) { s.config().takeBytes = BytesSoFar(s) + bytes; }; };
    const PeripheralFault faults[] = {
        {"timer: PE never rises", TestTimer, [](SimSystem& s) { s.config().silent = true; },
         "PE signal not ready, failed\r\n"},
        {"timer: third reply 0x01", TestTimer, reply(0x0C, 3, 0, 0x01), " Answer error\r\n"},
        {"pwm: reply 0x01", TestPwm, reply(0x1B, 7, 0, 0x01), "failed\r\n"},
        {"pwm: command not taken", TestPwm, takeOnly(2 * 10), "tx error failed\r\n"},
        {"serial: second 0x00 not taken", TestSerialPort, takeOnly(1), "interface error\r\n"},
        {"serial: no divisor for the clock", TestSerialPort, [](SimSystem& s) { s.sys.ControllerInfo.mcuSpeed = 1; },
         "failed\r\n"},
        {"serial: set-up refused", TestSerialPort, reply(17, 0, 0, 0x01), "failed\r\n"},
        {"serial: transmit run stalls", TestSerialPort, takeOnly(100), "tx error\r\n"},
    };
    // Each row gets a fresh SimSystem, so faults from one row do not carry into the next; every
    // failure still returns status 0 with a Failed verdict.
    for (const PeripheralFault& f : faults) {
        SimSystem s;
        f.inject(s);
        const TestOutcome out = s.Run(f.test);
        EXPECT_EQ(out.result, f.result) << f.name;
        EXPECT_EQ(out.verdict, Verdict::Failed) << f.name;
        EXPECT_EQ(out.status, 0) << f.name;
    }
}

} // namespace
} // namespace orvex::test
