// The executor's rules: test numbers, the emptied result text, "Init" and "Exit", and which
// failures make RunTest return 1.
#include <gtest/gtest.h>

#include "diagnostics/TestCatalogue.h"
#include "tests/diagnostics/SimSystem.h"

namespace orvex::test {
namespace {

TEST(TestCatalogueTest, ListsTheTenTestsAfterInitAndExitThenEnds)
{
    // Index 0 is Init and 1 is Exit, the ten tests take 2 to 11, and the empty name at 12 ends the
    // list.
    const std::vector<std::string> expected = {"Init",   "Exit",      "LPT port",  "LPT Tx",    "LPT Rx",
                                               "Timer",  "PWM",       "Serial port", "Generator", "Pullup",
                                               "I/O ports", "SRAM",   ""};
    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(TestCatalogue[n], expected[n]) << n;
}

TEST(TestCatalogueTest, FindsListedTestsByNameOrNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"LPT Rx", 4}, {"lpt rx", 4}, {"4", 4}, {"2", 2}, {"11", 11}, {"I/O ports", 10}, {"SRAM", 11},
        {"Init", -1}, {"0", -1}, {"1", -1}, {"12", -1}, {"-4", -1}, {"4x", -1}, {"", -1}, {"LPT", -1},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(FindListedTest(text), number) << text;
}

TEST(RunTestTest, NumberAboveElevenFailsAndSendsNothing)
{
    // 0xFFFFFFFF checks that a very large number is rejected like 12 and not taken as a listed
    // test.
    for (unsigned n : {12u, 13u, 0xFFFFFFFFu}) {
        SimSystem s;
        const size_t before = s.received().size();
        std::string result = "left over";
        Verdict verdict = Verdict::Passed;
        // The result text is emptied and the verdict set to Failed even though nothing is sent to
        // the board.
        EXPECT_EQ(RunTest(s.sys, n, result, verdict), 1) << n;
        EXPECT_EQ(result, "");
        EXPECT_EQ(verdict, Verdict::Failed);
        EXPECT_EQ(s.received().size(), before);
    }
}

TEST(RunTestTest, InitAndExitSendZeroAndStayQuietEvenWithoutController)
{
    for (bool silent : {false, true}) {
        sim::BoardConfig config;
        config.silent = silent;
        SimSystem s(config, LinkModeBiDir);
        // Busy is set before the run to show that Init and Exit reset the link error.
        s.sys.link.LinkError = LinkErrorBusy;
        for (unsigned n : {TestInit, TestExit}) {
            const size_t before = s.received().size();
            const TestOutcome out = s.Run(n);
            EXPECT_EQ(out.status, 0);
            EXPECT_EQ(out.result, "");
            EXPECT_EQ(out.verdict, Verdict::Passed);
            EXPECT_EQ(s.sys.link.LinkError, LinkErrorNone) << "the link is reset";
            // A silent board gets no byte; otherwise each call sends one zero byte and still
            // passes.
            EXPECT_EQ(s.received().size() - before, silent ? 0u : 1u);
            if (!silent) {
                EXPECT_EQ(s.received().back(), 0x00);
            }
        }
    }
}

TEST(RunTestTest, EmptiesTheResultTextFirst)
{
    SimSystem s;
    std::string result = "an earlier test's lines\r\n";
    // The earlier text must be gone, not kept in front of the new "ok\r\n".
    RunTest(s.sys, TestPwm, result);
    EXPECT_EQ(result, "ok\r\n");
}

// Only the "Pullup" core-load failure ends a run; the other tests fail with status 0.
TEST(RunTestTest, OnlyThePullupCoreFailureReturnsOne)
{
    struct Case {
        unsigned test;
        int status;
        const char* result;
    };
    const Case cases[] = {
        {TestPullup, 1, "Error send core\r\n"},
        {TestIoPorts, 0, "Error send core\r\n"},
        {TestGenerator, 0, "Error send core\r\n"},
        {TestSram, 0, "Error send core\r\n"},
    };
    for (const Case& c : cases) {
        SimSystem s;
        // Changing the first reply byte of command 5 to 0x12 makes the core upload fail for each
        // test that loads a core.
        s.config().replyFaults.push_back({.command = 5, .corruptAt = 0, .corruptValue = 0x12});
        const TestOutcome out = s.Run(c.test);
        EXPECT_EQ(out.status, c.status) << TestCatalogue[c.test];
        EXPECT_EQ(out.result, c.result) << TestCatalogue[c.test];
        EXPECT_EQ(out.verdict, Verdict::Failed) << TestCatalogue[c.test];
    }
}

} // namespace
} // namespace orvex::test
