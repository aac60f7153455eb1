/*
 * Turns each "description (patterns)" entry into a FileFilter whose patterns are joined with
 * semicolons, keeping the entries in their given order.
 */
#include "app/win32/FileFilters.h"

#include <sstream>

namespace orvex::app::win32 {

std::vector<FileFilter> ParseFileFilters(const std::vector<std::string>& entries)
{
    std::vector<FileFilter> filters;
    for (const std::string& entry : entries) {
        FileFilter filter{entry, ""};
        // The last parentheses win: "Logs (old) (*.log *.txt)" gives "*.log;*.txt".
        const size_t open = entry.rfind('(');
        const size_t close = entry.rfind(')');
        // A ")" that comes before the last "(" counts as no pattern list.
        if (open != std::string::npos && close != std::string::npos && open < close) {
            std::istringstream words(entry.substr(open + 1, close - open - 1));
            std::string word;
            while (words >> word)
                filter.patterns += (filter.patterns.empty() ? "" : ";") + word;
        }
        // Empty parentheses, or ones holding only spaces, also fall back to "*.*".
        if (filter.patterns.empty())
            filter.patterns = "*.*";
        filters.push_back(filter);
    }
    return filters;
}

} // namespace orvex::app::win32
