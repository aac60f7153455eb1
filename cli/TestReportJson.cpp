/*
 * Turns a test run's report into JSON, one object per test record in run order, under the run's
 * overall passed and stopped flags.
 */
#include "cli/TestReportJson.h"

namespace orvex::cli {

nlohmann::json TestReportToJson(const TestRunReport& report)
{
    nlohmann::json tests = nlohmann::json::array();
    for (const TestRecord& t : report.tests) {
        // Any verdict other than Passed is written as "failed".
        tests.push_back({
            {"number", t.number},
            {"name", t.name},
            {"verdict", t.verdict == Verdict::Passed ? "passed" : "failed"},
            {"result", t.result},
            {"seconds", t.seconds},
        });
    }
    return {{"passed", report.AllPassed()}, {"stopped", report.stopped}, {"tests", std::move(tests)}};
}

} // namespace orvex::cli
