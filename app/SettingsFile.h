// The settings file beside the program: the chosen port and link mode between runs.
#pragma once

#include <string>

namespace orvex::app {

struct Settings {
    int PortIndex = 0; // LPT number - 1
    int LinkMode = 1;  // 0 BiDir, 1 EPP
};

// The program's path cut at the dot of its last component's extension, then ".INI".
std::string SettingsFilePath(const std::string& programPath);

// The values stored in a settings file's bytes; the defaults for a missing section or key or
// a value that is not a number.
Settings ParseSettings(const std::string& bytes);
// The file's bytes with PORT then MODE set in [OPTIONS], everything else kept as it was.
std::string SettingsBytes(const std::string& bytes, const Settings& settings);

// The stored values; the defaults for a missing or unreadable file (a directory, a FIFO, a
// device), a missing section or key, or a value that is not a number.
Settings LoadSettings(const std::string& path);
// Writes PORT then MODE into [OPTIONS], keeping everything else in the file, through a new file
// renamed over the old one. false with the system's reason in error: the old file is then as
// it was, also when it exists but cannot be read (its other sections would be lost).
bool SaveSettings(const std::string& path, const Settings& settings, std::string& error);

} // namespace orvex::app
