// The file dialog's filter list from the window logic's "description (patterns)" entries: the
// patterns are the text inside the last parentheses, separated by spaces.
#pragma once

#include <string>
#include <vector>

namespace orvex::app::win32 {

struct FileFilter {
    std::string description; // the entry as given
    std::string patterns;    // "*.log" or "*.bfw;*.BFW"; "*.*" when the entry names none
};

std::vector<FileFilter> ParseFileFilters(const std::vector<std::string>& entries);

} // namespace orvex::app::win32
