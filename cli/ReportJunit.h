// The report of `orvex test` as JUnit XML, which CI servers and line dashboards read: one
// testsuite, one testcase per requested test, failures as failure elements and tests that
// never ran (a failed start-up, a run that ended or was stopped early) as error elements.
#pragma once

#include <string>

#include "cli/Report.h"

namespace orvex::cli {

std::string ReportToJunit(const Report& report);

} // namespace orvex::cli
