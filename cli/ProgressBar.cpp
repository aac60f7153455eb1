/*
 * Draws each progress dialog as one self-overwriting line on the error stream. The dialogs share
 * the bar's shown percentage and open-line flag, so after BreakLine the next move redraws.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <string>

#include "base/Format.h"

namespace orvex::cli {

class ProgressBar::Dialog final : public ProgressDialog {
public:
    Dialog(ProgressBar& bar, int lower, int upper) : bar_(bar), lower_(lower), upper_(upper) {}
    ~Dialog() override { DestroyWindow(); }

    int Create(const std::string& caption) override
    {
        caption_ = caption;
        open_ = true;
        // -1 matches no percentage, so the first SetPos always draws.
        bar_.shownPercent_ = -1;
        return 1;
    }

    void SetStep(int) override {}

    void SetPos(int position) override
    {
        if (!open_ || !bar_.terminal_)
            return;
        // Outside the range the bar stops at its ends.
        const long long span = std::max<long long>(1, static_cast<long long>(upper_) - lower_);
        const long long done = std::clamp<long long>(static_cast<long long>(position) - lower_, 0, span);
        const int percent = static_cast<int>(done * 100 / span);
        if (percent == bar_.shownPercent_ && bar_.lineOpen_)
            return;
        bar_.shownPercent_ = percent;
        bar_.err_ << "\rorvex: " << caption_ << Format(" %2d%%", percent) << std::flush;
        bar_.lineOpen_ = true;
    }

    void DestroyWindow() override
    {
        if (!open_)
            return;
        open_ = false;
        // Closing ends the open line, so later output starts on a line of its own.
        bar_.BreakLine();
    }

private:
    ProgressBar& bar_;
    int lower_;
    int upper_;
    std::string caption_;
    bool open_ = false;
};

std::unique_ptr<ProgressDialog> ProgressBar::MakeProgress(int lower, int upper, int)
{
    return std::make_unique<Dialog>(*this, lower, upper);
}

void ProgressBar::BreakLine()
{
    if (!lineOpen_)
        return;
    err_ << '\n' << std::flush;
    lineOpen_ = false;
}

} // namespace orvex::cli
