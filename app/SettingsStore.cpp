#include "app/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvex::app {

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Anything at path, a dangling link or a directory included: the file beside the program keeps
// its priority even when it cannot be read.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The per-user folder: the platform's place for a user's settings, or empty for none.
std::string PerUserFolder()
{
#ifdef _WIN32
    const std::string appData = Environment("APPDATA");
    return appData.empty() ? "" : appData + "\\orvex-setup";
#else
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config + "/orvex-setup";
    const std::string home = Environment("HOME");
    return home.empty() ? "" : home + "/.config/orvex-setup";
#endif
}

bool SaveTo(const std::string& target, const Settings& settings, std::string& path, std::string& reason)
{
    path = target;
    return SaveSettings(target, settings, reason);
}

} // namespace

SettingsStore SettingsStore::ForProgram(const std::string& programPath)
{
    SettingsStore store;
    store.besideProgram = SettingsFilePath(programPath);
    const std::string folder = PerUserFolder();
    if (!folder.empty())
        store.perUser = (fs::path(folder) / "orvex-setup.INI").string();
    return store;
}

Settings SettingsStore::Load() const
{
    if (Exists(besideProgram))
        return LoadSettings(besideProgram);
    if (Exists(perUser))
        return LoadSettings(perUser);
    return Settings{};
}

bool SettingsStore::Save(const Settings& settings, std::string& path, std::string& reason) const
{
    if (Exists(besideProgram) || perUser.empty())
        return SaveTo(besideProgram, settings, path, reason);
    if (Exists(perUser))
        return SaveTo(perUser, settings, path, reason);
    // A first save: beside the program where its folder can be written, else for this user.
    if (SaveTo(besideProgram, settings, path, reason))
        return true;
    std::error_code ec;
    fs::create_directories(fs::path(perUser).parent_path(), ec);
    if (ec) {
        path = perUser;
        reason = ec.message();
        return false;
    }
    return SaveTo(perUser, settings, path, reason);
}

} // namespace orvex::app
