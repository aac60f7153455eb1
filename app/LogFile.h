// The log file: each line of the log followed by one line feed, nothing else.
#pragma once

#include <string>
#include <vector>

namespace orvex::app {

enum class LogFileResult { Written, OpenFailed, WriteFailed };

// Written through a new file renamed over path, so a failed save leaves an earlier file whole
// and nothing of its own behind. OpenFailed: something other than a file is at path (a folder,
// a device), or the file cannot be created there (no such folder, no right to write in it);
// WriteFailed: it could be created, but writing it out failed (a full disk).
LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvex::app
