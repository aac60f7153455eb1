// The JSON report of a run, schema "orvex-report/1" (docs/orvex-report.schema.json).
#pragma once

#include <nlohmann/json.hpp>

#include "cli/Report.h"

namespace orvex::cli {

nlohmann::ordered_json ReportToJson(const Report& report);

} // namespace orvex::cli
