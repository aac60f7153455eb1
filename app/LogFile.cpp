#include "app/LogFile.h"

#include <fstream>

namespace orvex::app {

LogFileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return LogFileResult::OpenFailed;
    for (const std::string& line : lines) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put('\n');
    }
    out.close();
    return out.fail() ? LogFileResult::WriteFailed : LogFileResult::Written;
}

} // namespace orvex::app
