#include "app/SettingsFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/IniText.h"

namespace orvex::app {

namespace {

constexpr const char* Section = "OPTIONS";

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A signed decimal number at the start of text; trailing characters are ignored.
int ReadInt(const IniText& ini, const char* key, int fallback)
{
    const auto value = ini.Value(Section, key);
    if (!value || value->empty())
        return fallback;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return fallback;
    return static_cast<int>(n);
}

} // namespace

std::string SettingsFilePath(const std::string& programPath)
{
    std::string path = programPath;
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
    return ParseSettings(ReadFile(path).value_or(std::string()));
}

bool SaveSettings(const std::string& path, const Settings& settings)
{
    const std::string bytes = SettingsBytes(ReadFile(path).value_or(std::string()), settings);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

} // namespace orvex::app
