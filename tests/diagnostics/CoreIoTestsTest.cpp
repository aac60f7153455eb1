// "Generator", "Pullup" and "I/O ports" on their test cores.
#include <gtest/gtest.h>

#include "diagnostics/TestCatalogue.h"
#include "tests/diagnostics/SimSystem.h"

namespace orvex::test {
namespace {

TEST(GeneratorTest, PassesFromOneHundredFiftyChanges)
{
    struct Case {
        unsigned changes;
        const char* result;
    };
    // 150 changes is the threshold: 149 still fails, and a failure reports the number of changes
    // it counted.
    const Case cases[] = {
        {0, "error 0\r\n"}, {1, "error 1\r\n"}, {149, "error 149\r\n"}, {150, "passed\r\n"}, {20000, "passed\r\n"},
    };
    for (const Case& c : cases) {
        sim::BoardConfig config;
        config.generatorChanges = c.changes;
        SimSystem s(config);
        const TestOutcome out = s.Run(TestGenerator);
        EXPECT_EQ(out.result, c.result) << c.changes;
        // A too-low count fails the verdict, but the run's status stays 0.
        EXPECT_EQ(out.verdict, c.changes >= 150 ? Verdict::Passed : Verdict::Failed) << c.changes;
        EXPECT_EQ(out.status, 0);
    }
}

TEST(GeneratorTest, WrongCoreSignatureStopsBeforeSampling)
{
    sim::BoardConfig config;
    config.ramCoreSignature = 0x00;
    SimSystem s(config);
    const TestOutcome out = s.Run(TestGenerator);
    // A wrong core signature gives this text without a line ending, and no sampling command is
    // sent after the signature read.
    EXPECT_EQ(out.result, "FPGA running eror");
    EXPECT_EQ(out.verdict, Verdict::Failed);
    EXPECT_EQ(s.received().back(), 40 + 6) << "the signature read was the last command";
}

TEST(PullupTest, SwitchesTheLevelAlternatelyStartingLow)
{
    SimSystem s;
    const TestOutcome out = s.Run(TestPullup);
    EXPECT_EQ(out.result, "ok\r\n");
    EXPECT_EQ(out.verdict, Verdict::Passed);
    const auto& sent = s.received();
    // The switching phase is the last 2 * 0x7000 bytes, each a 0x0D command followed by its level
    // byte.
    const size_t first = sent.size() - 2 * 0x7000;
    for (size_t k = 0; k < 0x7000; ++k) {
        ASSERT_EQ(sent[first + 2 * k], 0x0D) << k;
        // Levels alternate starting at 0: k = 0 sends 0, k = 1 sends 1, k = 2 sends 0 again.
        ASSERT_EQ(sent[first + 2 * k + 1], k & 1) << k;
    }
}

TEST(PullupTest, UnacknowledgedSwitchFailsWithoutEndingTheRun)
{
    SimSystem s;
    // Cutting the reply to the 1001st switch command leaves that switch unacknowledged partway
    // through the run.
    s.config().replyFaults.push_back({.command = 0x0D, .occurrence = 1001, .cutAfter = 0});
    const TestOutcome out = s.Run(TestPullup);
    EXPECT_EQ(out.result, "failed\r\n");
    EXPECT_EQ(out.verdict, Verdict::Failed);
    EXPECT_EQ(out.status, 0);
}

TEST(IoPortsTest, InputsMustFollowThePullupLevel)
{
    struct Case {
        const char* name;
        uint16_t stuckHigh;
        uint16_t stuckLow;
        const char* result;
    };
    const Case cases[] = {
        {"clean", 0, 0, "passed\r\n"},
        {"line 3 stuck at 1", 0x0008, 0, " Read Pullup 0 error -    8\r\n"},
        {"line 0 stuck at 0", 0, 0x0001, " Read Pullup 1 error - FFFE\r\n"},
        {"both", 0x8000, 0x0001, " Read Pullup 0 error - 8000\r\n Read Pullup 1 error - FFFE\r\n"},
    };
    for (const Case& c : cases) {
        sim::BoardConfig config;
        config.inputsStuckHigh = c.stuckHigh;
        config.inputsStuckLow = c.stuckLow;
        SimSystem s(config);
        const TestOutcome out = s.Run(TestIoPorts);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(out.verdict, c.stuckHigh || c.stuckLow ? Verdict::Failed : Verdict::Passed) << c.name;
        EXPECT_EQ(out.status, 0) << c.name;
    }
}

TEST(IoPortsTest, UnacknowledgedPullupEndsTheTestQuietly)
{
    struct Case {
        int occurrence; // of command 0x0D: 1 = level 0, 2 = level 1
        uint16_t stuckHigh;
        const char* result;
    };
    // If the first pullup command fails, nothing has been read yet and the result is empty; if the
    // second fails, the level 0 error found before it is still reported.
    const Case cases[] = {{1, 0, ""}, {2, 0x0008, " Read Pullup 0 error -    8\r\n"}};
    for (const Case& c : cases) {
        sim::BoardConfig config;
        config.inputsStuckHigh = c.stuckHigh;
        config.replyFaults.push_back({.command = 0x0D, .occurrence = c.occurrence, .cutAfter = 0});
        SimSystem s(config);
        const TestOutcome out = s.Run(TestIoPorts);
        EXPECT_EQ(out.result, c.result) << c.occurrence;
        EXPECT_EQ(out.verdict, Verdict::Failed) << c.occurrence;
        EXPECT_EQ(out.status, 0) << "RunTest ignores the test's own status";
    }
}

} // namespace
} // namespace orvex::test
