// The operator seam for window tests: records message boxes, answers file choices from a queue
// and can act while a box is "open".
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopOperator.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {

class FakeDesktopOperator : public app::DesktopOperator {
public:
    int ShowMessage(MessageKind kind, const std::string& text) override
    {
        // The message is recorded before onMessage runs, so the callback already finds it in
        // messages.
        messages.push_back({kind, text});
        if (onMessage)
            onMessage(kind, text);
        // answer applies only to questions. Every other kind returns IDOK whatever answer holds.
        return kind == MessageKind::Question ? answer : IDOK;
    }

    std::optional<std::string> ChooseSaveFile(const app::FileRequest& request) override
    {
        // The request is recorded even when no answer is queued. An empty queue then acts as a
        // cancelled dialog.
        requests.push_back(request);
        if (saveAnswers.empty())
            return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::optional<std::string> ChooseOpenFile(const app::FileRequest& request) override
    {
        requests.push_back(request);
        // Has the same empty-queue rule as the save queue, kept in a queue of its own, so save and
        // open answers never mix.
        if (openAnswers.empty())
            return std::nullopt;
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    int answer = IDOK;
    std::vector<ShownMessage> messages;
    std::function<void(MessageKind, const std::string&)> onMessage;
    std::deque<std::optional<std::string>> saveAnswers; // nullopt = cancelled
    std::deque<std::optional<std::string>> openAnswers;
    std::vector<app::FileRequest> requests;
};

} // namespace orvex::test
