// Message boxes as lines on standard error; question boxes answered by --yes.
#pragma once

#include <ostream>

#include "base/Operator.h"

namespace orvex::cli {

class CliOperator final : public Operator {
public:
    CliOperator(std::ostream& err, bool yes) : err_(err), yes_(yes) {}
    int ShowMessage(MessageKind kind, const std::string& text) override;

private:
    std::ostream& err_;
    bool yes_;
};

} // namespace orvex::cli
