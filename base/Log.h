// The log seam: the main window's log pane, or the CLI's standard output.
#pragma once

#include <string>

namespace orvex {

class Log {
public:
    virtual ~Log() = default;
    // Adds text at the end, with no line handling: callers supply their own "\r\n".
    virtual void AppendLog(const std::string& text) = 0;
    virtual void ClearLog() = 0;
};

} // namespace orvex
