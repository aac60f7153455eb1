// The desktop side of the operator seam: message boxes plus the file choices of the window,
// so that tests can answer both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Operator.h"

namespace orvex::app {

struct FileRequest {
    std::vector<std::string> filters; // "description (patterns)", the first one selected
    std::string defaultSuffix;        // added to a name typed without an extension (save only)
};

class DesktopOperator : public Operator {
public:
    // The file to save to, after confirmation when it exists; nullopt when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const FileRequest& request) = 0;
    // An existing file to open; nullopt when cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileRequest& request) = 0;
};

} // namespace orvex::app
