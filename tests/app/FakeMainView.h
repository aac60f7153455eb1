// The view seam for logic tests: keeps the log as text, records what the logic enables, and
// runs queued actions at pump points, as a window runs the events waiting there.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "tests/services/RecordingProgress.h"

namespace orvex::test {

class FakeMainView : public app::MainView {
public:
    void AppendLog(const std::string& text) override { log += text; }
    void ClearLog() override { log.clear(); }
    // The log split at its "\r\n" breaks.
    std::vector<std::string> LogLines() const override
    {
        std::vector<std::string> lines{""};
        for (size_t i = 0; i < log.size(); ++i) {
            if (log.compare(i, 2, "\r\n") == 0) {
                lines.emplace_back();
                ++i;
            } else {
                lines.back() += log[i];
            }
        }
        return lines;
    }

    void SetTestRows(const std::vector<std::string>& names) override { rows = names; }
    int SelectedTestRow() const override { return selected; }
    void SelectTestRow(int row) override
    {
        selected = row;
        if (onSelect)
            onSelect(row);
    }

    void EnableCommands(bool enabled) override { enableCalls.push_back(enabled); }
    bool Enabled() const { return enableCalls.empty() || enableCalls.back(); }

    void PumpMessages() override
    {
        ++pumps;
        while (!atPump.empty()) {
            auto action = std::move(atPump.front());
            atPump.pop_front();
            action();
        }
    }

    bool RunDeviceSetup(app::DeviceSetup& setup) override
    {
        ++deviceSetups;
        return onDeviceSetup ? onDeviceSetup(setup) : false;
    }
    void ShowAbout() override { ++abouts; }
    void CloseWindow() override { ++closes; }
    ProgressFactory& Progress() override { return progress; }

    std::string log;
    std::vector<std::string> rows;
    int selected = -1;
    std::function<void(int)> onSelect;
    std::vector<bool> enableCalls;
    int pumps = 0;
    std::deque<std::function<void()>> atPump; // run, in order, at the next pump point
    std::function<bool(app::DeviceSetup&)> onDeviceSetup;
    int deviceSetups = 0;
    int abouts = 0;
    int closes = 0;
    RecordingProgress progress;
};

} // namespace orvex::test
