// The log pane's text on standard output, with "\r\n" written as "\n". A write that fails is
// remembered, so that lost output cannot end in success.
#pragma once

#include <ostream>
#include <string>

#include "base/Log.h"

namespace orvex::cli {

class CliLog final : public Log {
public:
    explicit CliLog(std::ostream& out) : out_(out) {}
    ~CliLog() override { Finish(); }
    void AppendLog(const std::string& text) override;
    // A terminal cannot take text back; clearing is a no-op here.
    void ClearLog() override {}

    // Writes a "\r" still held back; call before looking at failure().
    void Finish();
    // The system's reason for the first failed write; empty while all went out.
    const std::string& failure() const { return failure_; }

private:
    std::ostream& out_;
    bool pendingCr_ = false; // a "\r" at the end of one append may pair with "\n" in the next
    std::string failure_;
};

} // namespace orvex::cli
