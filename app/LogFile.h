// The log file: each line of the log followed by one line feed, nothing else.
#pragma once

#include <string>
#include <vector>

namespace orvex::app {

enum class LogFileResult { Written, OpenFailed, WriteFailed };

LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvex::app
