// An operator for tests: records every message box and answers questions as told.
#pragma once

#include <string>
#include <vector>

#include "base/Operator.h"

namespace orvex::test {

struct ShownMessage {
    MessageKind kind;
    std::string text;

    bool operator==(const ShownMessage&) const = default;
};

class FakeOperator : public Operator {
public:
    int ShowMessage(MessageKind kind, const std::string& text) override
    {
        messages.push_back({kind, text});
        return kind == MessageKind::Question ? answer : IDOK;
    }

    int answer = IDOK; // what question boxes return
    std::vector<ShownMessage> messages;
};

} // namespace orvex::test
