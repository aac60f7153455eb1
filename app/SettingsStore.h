// Where the settings live: the file beside the program, or the per-user file when the folder
// beside the program cannot be written. The file beside the program wins wherever it exists.
#pragma once

#include <string>

#include "app/SettingsFile.h"

namespace orvex::app {

struct SettingsStore {
    std::string besideProgram; // SettingsFilePath(programPath)
    std::string perUser;       // $XDG_CONFIG_HOME/orvex-setup/orvex-setup.INI or %APPDATA%\orvex-setup\orvex-setup.INI; empty for none

    // Built from the program's path and the environment of the platform it runs on.
    static SettingsStore ForProgram(const std::string& programPath);

    // The settings at start-up: beside the program when that file exists, else the per-user
    // file, else the defaults.
    Settings Load() const;
    // Saves where Load would read, falling back to the per-user file when the folder beside the
    // program cannot be written. false with the path tried and the system's reason.
    bool Save(const Settings& settings, std::string& path, std::string& reason) const;
};

} // namespace orvex::app
