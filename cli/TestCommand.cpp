#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ControllerRecord.h"
#include "cli/Report.h"
#include "cli/StopSignal.h"
#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestRunCommands.h"
#include "link/System.h"

namespace orvex::cli {

namespace {
// The terminal has no list to highlight and no pending events; "Stop!" is SIGINT or SIGTERM.
class CliTestHost final : public TestRunHost {
public:
    explicit CliTestHost(Log& log) : log_(log) {}
    void AppendLog(const std::string& text) override { log_.AppendLog(text); }
    void PumpMessages() override {}
    int CheckStop() override { return StopSignal() != 0; }
    void SelectTestRow(int) override {}

private:
    Log& log_;
};

struct TestRequest {
    std::vector<std::string> names;
    std::vector<unsigned> numbers; // empty: All Tests
    bool list = false;
    double timerTolerancePercent = TestOptions{}.timerTolerancePercent;
};

// "all" alone, or listed tests by name or number, or --list alone; anything else is a usage error.
void ResolveTests(TestRequest& request)
{
    if (request.list) {
        if (!request.names.empty())
            throw CLI::ValidationError("--list", "takes no test names");
        return;
    }
    if (request.names.empty())
        throw CLI::RequiredError("TEST (all, a test name or a number 2 to 11)");
    if (request.names.size() == 1 && request.names[0] == "all")
        return;
    for (const std::string& name : request.names) {
        const int n = FindListedTest(name);
        if (n < 0)
            throw CLI::ValidationError("TEST", "unknown test '" + name + "' (give all, a test name or a number 2 to 11)");
        request.numbers.push_back(static_cast<unsigned>(n));
    }
}

int ListTests(Log& log)
{
    for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n)
        log.AppendLog(Format("%u %s\r\n", n, TestCatalogue[n]));
    return 0;
}

int RunTests(CliSession& s, const TestRequest& request)
{
    RecordController(s);
    ReadSerialAndCrcForReport(s);
    CliTestHost host(s.log);
    TestOptions options;
    options.timerTolerancePercent = request.timerTolerancePercent;
    TestRunReport run;
    if (request.numbers.empty()) {
        RunAllTests(*s.sys, host, &run, options);
    } else {
        for (unsigned n : request.numbers) {
            // Between tests is the stop point of a list, as it is of All Tests.
            if (StopSignal() != 0) {
                run.stopped = true;
                break;
            }
            RunSingleTest(*s.sys, host, n, &run, options);
        }
    }
    // A stop ends the board under the test that is running: that test has no result to trust,
    // and the report counts it among those the stop kept from running.
    if (StopSignal() != 0 && !s.sys->backend.RefusalReason().empty() && !run.tests.empty()) {
        run.tests.pop_back();
        run.stopped = true;
    }
    s.report.tests = run.tests;
    return run.AllPassed() ? 0 : 1;
}
} // namespace

void AddTestCommand(CLI::App& app, CommandList& commands)
{
    const auto request = std::make_shared<TestRequest>();
    Command c;
    c.sub = app.add_subcommand("test", "Tools > All Tests (test all), or \"Run >\" for each test given");
    c.sub->add_option("TEST", request->names, "all, or test names (\"LPT Rx\") or numbers (4)");
    c.sub->add_flag("--list", request->list, "print each test's number and name (no board needed)");
    // On the main app, so that it may stand before or after the command.
    app.add_option("--timer-tolerance", request->timerTolerancePercent,
                   "test: \"Timer\" fails outside 1.000000 +/- PERCENT (its printed figure stays)")
        ->type_name("PERCENT")
        ->check([](const std::string& text) {
            // CLI11's own range check would print the largest double in full.
            char* end = nullptr;
            const double percent = std::strtod(text.c_str(), &end);
            return end != text.c_str() && *end == '\0' && percent >= 0 && std::isfinite(percent)
                       ? std::string()
                       : "'" + text + "' is no percentage (a number, 0 or more)";
        })
        ->capture_default_str();
    c.sub->callback([request] { ResolveTests(*request); });
    c.runsWithoutBoard = [request] { return request->list; };
    c.reports = true;
    c.junit = true;
    c.plan = [request](Report& r) {
        r.command = "test";
        r.timerTolerancePercent = request->timerTolerancePercent;
        r.requestedTests = request->numbers;
        if (r.requestedTests.empty())
            for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n)
                r.requestedTests.push_back(n);
    };
    c.run = [request](CliSession& s) { return request->list ? ListTests(s.log) : RunTests(s, *request); };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
