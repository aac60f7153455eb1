#include "app/LogFile.h"

#include <filesystem>
#include <system_error>

#include "base/FileIo.h"

namespace orvex::app {

LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // The new file is renamed over the old one: a folder, device or FIFO there must stay.
    const fs::file_type type = fs::symlink_status(target, ec).type();
    const bool replaceable =
        type == fs::file_type::not_found || type == fs::file_type::regular || type == fs::file_type::symlink;
    if (!replaceable || !fs::is_directory(folder, ec))
        return LogFileResult::OpenFailed;

    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    std::string error;
    return WriteFileReplacing(path, bytes, error) ? LogFileResult::Written : LogFileResult::WriteFailed;
}

} // namespace orvex::app
