/*
 * Drives the window's two test runs: RunSingleTest brackets one test between Init and Exit, and
 * RunAllTests walks the catalogue from test 2 to the empty entry inside one Init and Exit. Each
 * test goes through RunRecorded, which times it and, given a report, records it. The host is
 * pumped between steps so it can show progress and set the stop flag.
 */
#include "diagnostics/TestRunCommands.h"

#include "base/Clock.h"
#include "diagnostics/TestCatalogue.h"
#include "link/System.h"

namespace orvex {

namespace {

// Runs test n and, when a report is wanted, records it; returns RunTest's result.
int RunRecorded(System& sys, unsigned n, std::string& result, TestRunReport* report, const TestOptions& options)
{
    Verdict verdict;
    std::optional<Measurement> measured;
    const uint64_t start = sys.clock.Ticks();
    const int status = RunTest(sys, n, result, verdict, options, &measured);
    const uint64_t end = sys.clock.Ticks();
    if (report) {
        const uint64_t frequency = sys.clock.TickFrequency();
        // Without a counter the duration is 0 instead of a division by zero; 3000 ticks at 1000
        // per second give 3 s.
        const double seconds = frequency ? static_cast<double>(end - start) / static_cast<double>(frequency) : 0;
        report->tests.push_back({n, TestCatalogue[n], verdict, result, seconds, measured});
    }
    return status;
}

} // namespace

bool TestRunReport::AllPassed() const
{
    // An empty or stopped run never counts as passed.
    if (stopped || tests.empty())
        return false;
    for (const TestRecord& t : tests)
        if (t.verdict != Verdict::Passed)
            return false;
    return true;
}

void RunSingleTest(System& sys, TestRunHost& host, unsigned testNumber, TestRunReport* report,
                   const TestOptions& options)
{
    // Numbers above 11 do nothing, not even a log line.
    if (testNumber > TestLast)
        return;
    std::string result;
    host.AppendLog(TestCatalogue[testNumber]);
    host.AppendLog(" test: ");
    host.PumpMessages();
    sys.clock.SleepMs(1);
    host.PumpMessages();
    // result is reused: RunTest clears it on each call, so each AppendLog shows only the text of
    // the call just before it.
    RunTest(sys, TestInit, result);
    host.AppendLog(result);
    RunRecorded(sys, testNumber, result, report, options);
    host.AppendLog(result);
    RunTest(sys, TestExit, result);
    host.AppendLog(result);
}

void RunAllTests(System& sys, TestRunHost& host, TestRunReport* report, const TestOptions& options)
{
    std::string result;
    host.AppendLog("Start tests...\r\n");
    RunTest(sys, TestInit, result);
    for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n) {
        host.SelectTestRow(static_cast<int>(n - TestFirst));
        host.AppendLog(TestCatalogue[n]);
        host.AppendLog(" test: ");
        sys.clock.SleepMs(1);
        host.PumpMessages();
        // A nonzero status ends the run before the result is logged; Exit still runs after the
        // loop.
        if (RunRecorded(sys, n, result, report, options) != 0)
            break;
        // The stop flag is checked only between tests, so a running test is never interrupted; the
        // stopped test's result stays in the report but not in the log.
        if (host.CheckStop()) {
            host.AppendLog("\r\nStop");
            if (report)
                report->stopped = true;
            break;
        }
        host.AppendLog(result);
        sys.clock.SleepMs(2);
    }
    RunTest(sys, TestExit, result);
}

} // namespace orvex
