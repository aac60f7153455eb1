// Where and when a run happens, for its report.
#pragma once

#include <string>

namespace orvex::cli {

// The current time in UTC, ISO 8601 to the second: "2026-12-13T04:20:00Z".
std::string UtcNow();

// This machine's name; empty when the system does not tell.
std::string HostName();

} // namespace orvex::cli
