// A progress factory for tests: records the window's range, caption and every call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Progress.h"

namespace orvex::test {

// Stands in for the progress window. MakeProgress counts the windows made and keeps the range, and
// each Dialog writes its calls back into this object's vectors, so the record outlives every
// dialog.
class RecordingProgress : public ProgressFactory {
public:
    std::unique_ptr<ProgressDialog> MakeProgress(int lower, int upper, int step) override
    {
        ++made;
        // Each new window overwrites the range, so it holds only the last window's bounds.
        range = {lower, upper, step};
        return std::make_unique<Dialog>(*this);
    }

    int made = 0;
    std::vector<int> range;
    std::vector<std::string> captions;
    std::vector<int> steps;
    std::vector<int> positions;
    int destroyed = 0;

private:
    class Dialog : public ProgressDialog {
    public:
        explicit Dialog(RecordingProgress& record) : record_(record) {}
        int Create(const std::string& caption) override
        {
            record_.captions.push_back(caption);
            // Always reports success, so the update goes on past window creation.
            return 1;
        }
        void SetStep(int step) override { record_.steps.push_back(step); }
        void SetPos(int position) override { record_.positions.push_back(position); }
        void DestroyWindow() override { ++record_.destroyed; }

    private:
        // Held by reference, so the factory must outlive every dialog it hands out.
        RecordingProgress& record_;
    };
};

} // namespace orvex::test
