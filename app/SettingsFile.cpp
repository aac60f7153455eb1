/*
 * Reads and writes the two stored settings, PORT and MODE, in the [OPTIONS] section of an INI file
 * named after the program. Loading turns a missing or unreadable file into empty text, so parsing
 * yields the defaults. Saving reads the existing file first so that SettingsBytes changes only
 * those two keys, then hands the result to WriteFileReplacing.
 */
#include "app/SettingsFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "app/IniText.h"
#include "base/FileIo.h"

namespace orvex::app {

namespace {

constexpr const char* Section = "OPTIONS";
// Far more than two keys need; a larger file is not ours to rewrite.
constexpr std::size_t MaxSettingsBytes = 1 << 20;

// A signed decimal number at the start of text; trailing characters are ignored.
int ReadInt(const IniText& ini, const char* key, int fallback)
{
    const auto value = ini.Value(Section, key);
    if (!value || value->empty())
        return fallback;
    errno = 0;
    char* end = nullptr;
    // Base 10 only: "12abc" gives 12, "abc" leaves end at the start and gives the fallback, and a
    // value past the 32-bit range such as 99999999999 fails through ERANGE or the INT32 bounds.
    const long n = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return fallback;
    return static_cast<int>(n);
}

} // namespace

std::string SettingsFilePath(const std::string& programPath)
{
    std::string path = programPath;
    // Scans back from the last character, never index 0, and stops at the first separator:
    // "/opt/setup.exe" becomes "/opt/setup.INI", while "/a.b/setup" and ".x" keep their dots and
    // gain ".INI".
    for (size_t i = path.size(); i-- > 1;) {
        const char c = path[i];
        if (c == '\\' || c == ':' || c == '/')
            break;
        if (c == '.') {
            path.resize(i);
            break;
        }
    }
    return path + ".INI";
}

Settings ParseSettings(const std::string& bytes)
{
    const IniText ini(bytes);
    Settings s;
    s.PortIndex = ReadInt(ini, "PORT", 0);
    s.LinkMode = ReadInt(ini, "MODE", 1);
    return s;
}

std::string SettingsBytes(const std::string& bytes, const Settings& settings)
{
    IniText ini(bytes);
    ini.SetValue(Section, "PORT", std::to_string(settings.PortIndex));
    ini.SetValue(Section, "MODE", std::to_string(settings.LinkMode));
    return ini.Bytes();
}

Settings LoadSettings(const std::string& path)
{
    std::string bytes;
    std::string error;
    if (!ReadRegularFile(path, MaxSettingsBytes, bytes, error))
        bytes.clear();
    return ParseSettings(bytes);
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string& error)
{
    std::string bytes;
    std::error_code ec;
    // Anything but not_found counts as present, so an unreadable file there fails the save instead
    // of being replaced without its other sections.
    const bool exists = std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    if (exists && !ReadRegularFile(path, MaxSettingsBytes, bytes, error))
        return false;
    return WriteFileReplacing(path, SettingsBytes(bytes, settings), error);
}

} // namespace orvex::app
