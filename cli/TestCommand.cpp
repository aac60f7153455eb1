#include <CLI/CLI.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/TestReportJson.h"
#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestRunCommands.h"

namespace orvex::cli {

namespace {
// The terminal has no list to highlight, no pending events and no "Stop!" button.
class CliTestHost final : public TestRunHost {
public:
    explicit CliTestHost(Log& log) : log_(log) {}
    void AppendLog(const std::string& text) override { log_.AppendLog(text); }
    void PumpMessages() override {}
    int CheckStop() override { return 0; }
    void SelectTestRow(int) override {}

private:
    Log& log_;
};

struct TestRequest {
    std::vector<std::string> names;
    std::vector<unsigned> numbers; // empty: All Tests
    std::string jsonPath;
};

// "all" alone, or listed tests by name or number; anything else is a usage error.
void ResolveTests(TestRequest& request)
{
    if (request.names.size() == 1 && request.names[0] == "all")
        return;
    for (const std::string& name : request.names) {
        const int n = FindListedTest(name);
        if (n < 0)
            throw CLI::ValidationError("TEST", "unknown test '" + name + "' (give all, a test name or a number 2 to 11)");
        request.numbers.push_back(static_cast<unsigned>(n));
    }
}

bool WriteReport(const std::string& path, const TestRunReport& report)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << TestReportToJson(report).dump(2) << '\n';
    out.close();
    return static_cast<bool>(out);
}
} // namespace

void AddTestCommand(CLI::App& app, CommandList& commands)
{
    const auto request = std::make_shared<TestRequest>();
    Command c;
    c.sub = app.add_subcommand("test", "Tools > All Tests (test all), or \"Run >\" for each test given");
    c.sub->add_option("TEST", request->names, "all, or test names (\"LPT Rx\") or numbers (4)")->required();
    c.sub->add_option("--json", request->jsonPath, "also write a JSON report of the run to FILE");
    c.sub->callback([request] { ResolveTests(*request); });
    c.run = [request](CliSession* s) {
        CliTestHost host(s->log);
        TestRunReport report;
        if (request->numbers.empty()) {
            RunAllTests(s->sys, host, &report);
        } else {
            for (unsigned n : request->numbers)
                RunSingleTest(s->sys, host, n, &report);
        }
        if (!request->jsonPath.empty() && !WriteReport(request->jsonPath, report)) {
            s->err << "orvex: cannot write the report to " << request->jsonPath << '\n';
            return 1;
        }
        return report.AllPassed() ? 0 : 1;
    };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
