/*
 * Supplies the UTC timestamp and host name a report records, on Windows and POSIX alike.
 */
#include "cli/RunEnvironment.h"

#include <chrono>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace orvex::cli {

std::string UtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
#ifdef _WIN32
    // The reentrant variants fill utc without touching shared static storage.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string HostName()
{
#ifdef _WIN32
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
#else
    char name[256] = {};
    // Passing one byte less than the buffer keeps its zeroed last byte as the terminator if the
    // name is cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
#endif
}

} // namespace orvex::cli
