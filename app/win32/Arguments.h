// The command line of orvex-setup.exe: --board as on every platform; options only in the
// --name form, so that a path starting with '/' is never taken for one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvex::app::win32 {

struct Arguments {
    std::string board = "hw";
    bool help = false;
    bool version = false;
};

// args without the program's own name. nullopt and a one-line error for anything else.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// What --help prints.
std::string UsageText();

} // namespace orvex::app::win32
