// The orvex progress window: "\rorvex: CAPTION NN%" on standard error as the bar moves, on a
// terminal only; elsewhere it stays quiet.
#pragma once

#include <ostream>

#include "base/Progress.h"

namespace orvex::cli {

class ProgressBar final : public ProgressFactory {
public:
    ProgressBar(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

    std::unique_ptr<ProgressDialog> MakeProgress(int lower, int upper, int step) override;

    // Ends the bar's line if one is open, so that whatever is written next starts a line of
    // its own; the bar redraws at its next move.
    void BreakLine();

private:
    class Dialog;

    std::ostream& err_;
    bool terminal_;
    bool lineOpen_ = false;
    int shownPercent_ = -1;
};

} // namespace orvex::cli
