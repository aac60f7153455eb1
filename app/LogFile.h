// The log file: each line of the log followed by one line feed, nothing else.
#pragma once

#include <string>
#include <vector>

namespace orvex::app {

enum class LogFileResult { Written, OpenFailed, WriteFailed };

// Written through a new file renamed over path, so a failed save leaves an earlier file whole.
// OpenFailed: something other than a file is at path (a folder, a device), or its folder does
// not exist.
LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvex::app
