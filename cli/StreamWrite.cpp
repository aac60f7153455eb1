/*
 * Writes and flushes in one step and keeps the first failure's reason; errno is cleared beforehand
 * so that a stale value is not reported.
 */
#include "cli/StreamWrite.h"

#include <cerrno>
#include <cstring>

namespace orvex::cli {

bool WriteAndFlush(std::ostream& out, std::string_view text, std::string& error)
{
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (out)
        return true;
    if (error.empty())
        error = errno != 0 ? std::strerror(errno) : "write failed";
    return false;
}

} // namespace orvex::cli
