// Message boxes as lines on standard error; question boxes answered by --yes. Every box shown
// is kept for the run's report.
#pragma once

#include <ostream>
#include <vector>

#include "base/Operator.h"
#include "cli/Report.h"

namespace orvex::cli {

class CliOperator final : public Operator {
public:
    CliOperator(std::ostream& err, bool yes) : err_(err), yes_(yes) {}
    int ShowMessage(MessageKind kind, const std::string& text) override;

    const std::vector<ReportMessage>& shown() const { return shown_; }

private:
    std::ostream& err_;
    bool yes_;
    std::vector<ReportMessage> shown_;
};

} // namespace orvex::cli
