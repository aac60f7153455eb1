#include "app/LogFile.h"

#include <filesystem>
#include <system_error>

#include "base/FileIo.h"

namespace orvex::app {

LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The new file is renamed over the old one: a folder, device or FIFO there must stay.
    const fs::file_type type = fs::symlink_status(fs::path(path), ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::symlink)
        return LogFileResult::OpenFailed;

    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    std::string error;
    WriteStep failedAt = WriteStep::Write;
    if (WriteFileReplacing(path, bytes, error, &failedAt))
        return LogFileResult::Written;
    return failedAt == WriteStep::Open ? LogFileResult::OpenFailed : LogFileResult::WriteFailed;
}

} // namespace orvex::app
