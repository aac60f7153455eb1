// The log pane's text on standard output, with "\r\n" written as "\n".
#pragma once

#include <ostream>

#include "base/Log.h"

namespace orvex::cli {

class CliLog final : public Log {
public:
    explicit CliLog(std::ostream& out) : out_(out) {}
    ~CliLog() override;
    void AppendLog(const std::string& text) override;
    // A terminal cannot take text back; clearing is a no-op here.
    void ClearLog() override {}

private:
    std::ostream& out_;
    bool pendingCr_ = false; // a "\r" at the end of one append may pair with "\n" in the next
};

} // namespace orvex::cli
