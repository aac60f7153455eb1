// "Run >" and All Tests as the main window runs them, with the report of each test's verdict.
#include <gtest/gtest.h>

#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestRunCommands.h"
#include "tests/diagnostics/SimSystem.h"

namespace orvex::test {
namespace {

class FakeHost : public TestRunHost {
public:
    void AppendLog(const std::string& text) override
    {
        log += text;
        pieces.push_back(text);
    }
    void PumpMessages() override { ++pumps; }
    // CheckStop reads rows.back(), so a row must be selected before it is called; the default
    // stopAtRow of -1 never equals a row, so no stop happens unless a test sets it.
    int CheckStop() override
    {
        PumpMessages();
        return rows.back() == stopAtRow;
    }
    void SelectTestRow(int row) override { rows.push_back(row); }

    std::string log;
    std::vector<std::string> pieces;
    std::vector<int> rows;
    int pumps = 0;
    int stopAtRow = -1; // "Stop!" pressed while this row's test runs
};

TEST(RunSingleTestTest, ShowsNameThenTheResultsOfInitTestAndExit)
{
    SimSystem s;
    FakeHost host;
    TestRunReport report;
    RunSingleTest(s.sys, host, TestLptPort, &report);
    // The host gets the name and " test: ", then the output of init, of the test and of exit in
    // turn; here init and exit add empty pieces.
    EXPECT_EQ(host.pieces, (std::vector<std::string>{"LPT port", " test: ", "", "Speed 1000000\r\n", ""}));
    EXPECT_EQ(host.pumps, 2);
    ASSERT_EQ(report.tests.size(), 1u);
    EXPECT_EQ(report.tests[0].number, TestLptPort);
    EXPECT_EQ(report.tests[0].result, "Speed 1000000\r\n");
    EXPECT_NEAR(report.tests[0].seconds, 0.266, 0.001);
    EXPECT_TRUE(report.AllPassed());
}

TEST(RunAllTestsTest, RunsEveryListedTestBetweenInitAndExit)
{
    SimSystem s;
    FakeHost host;
    TestRunReport report;
    RunAllTests(s.sys, host, &report);

    // Each listed test selects its row in order, zero to nine.
    EXPECT_EQ(host.rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(report.tests.size(), 10u);
    std::string expected = "Start tests...\r\n";
    for (const TestRecord& t : report.tests)
        expected += t.name + " test: " + t.result;
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(report.tests.back().name, "SRAM");
    EXPECT_TRUE(report.AllPassed());
    EXPECT_EQ(s.received().back(), 0x00) << "Exit ends the run";
}

TEST(RunAllTestsTest, StopLetsTheRunningTestFinishThenShowsStop)
{
    SimSystem s;
    FakeHost host;
    // Rows count from TestFirst, so this presses Stop during the fourth test, Timer.
    host.stopAtRow = TestTimer - TestFirst;
    TestRunReport report;
    RunAllTests(s.sys, host, &report);

    // The stopped test's passed verdict is recorded, but its result text never reaches the log;
    // "Stop" follows the heading instead.
    EXPECT_TRUE(host.log.ends_with("\r\nTimer test: \r\nStop")) << host.log;
    ASSERT_EQ(report.tests.size(), 4u);
    EXPECT_EQ(report.tests.back().verdict, Verdict::Passed) << "the test itself ran to its end";
    EXPECT_TRUE(report.stopped);
    EXPECT_FALSE(report.AllPassed());
    EXPECT_EQ(s.received().back(), 0x00);
}

TEST(RunAllTestsTest, PullupCoreFailureEndsTheRunWithoutItsText)
{
    SimSystem s;
    // The second core block of the run is the one "Pullup" sends.
    s.config().replyFaults.push_back({.command = 5, .occurrence = 2, .corruptAt = 0, .corruptValue = 0x12});
    FakeHost host;
    TestRunReport report;
    RunAllTests(s.sys, host, &report);

    // The log ends at Pullup's heading: its "Error send core" result stays in the report only, no
    // later test runs, and exit is still sent.
    EXPECT_TRUE(host.log.ends_with("Generator test: passed\r\nPullup test: ")) << host.log;
    ASSERT_EQ(report.tests.size(), 8u);
    EXPECT_EQ(report.tests.back().result, "Error send core\r\n");
    EXPECT_EQ(report.tests.back().verdict, Verdict::Failed);
    EXPECT_FALSE(report.AllPassed());
    EXPECT_EQ(s.received().back(), 0x00);
}

} // namespace
} // namespace orvex::test
