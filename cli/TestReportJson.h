// The machine-readable report of a test run, for `orvex test --json FILE`.
#pragma once

#include <nlohmann/json.hpp>

#include "diagnostics/TestRunCommands.h"

namespace orvex::cli {

// {"passed", "stopped", "tests": [{"number", "name", "verdict", "result", "seconds"}]}
nlohmann::json TestReportToJson(const TestRunReport& report);

} // namespace orvex::cli
