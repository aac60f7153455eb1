// A log for tests: the text as the log pane would hold it, and each append as it came.
#pragma once

#include <string>
#include <vector>

#include "base/Log.h"

namespace orvex::test {

class FakeLog : public Log {
public:
    void AppendLog(const std::string& piece) override
    {
        text += piece;
        pieces.push_back(piece);
    }
    void ClearLog() override { text.clear(); }

    std::string text;
    std::vector<std::string> pieces;
};

} // namespace orvex::test
