/*
 * Fixes the run's end tick once, at construction, and measures the time left against it on every
 * call; a stop request counts as no time left.
 */
#include "port/RunDeadline.h"

#include "base/Format.h"

namespace orvex {

RunDeadline::RunDeadline(Clock& clock, unsigned seconds, int (*stopRequested)())
    : clock_(clock), seconds_(seconds), endTicks_(clock.Ticks() + uint64_t(seconds) * clock.TickFrequency()),
      stopRequested_(stopRequested)
{
}

int RunDeadline::RemainingMs(int capMs)
{
    const uint64_t now = clock_.Ticks();
    if (now >= endTicks_ || capMs <= 0 || (stopRequested_ && stopRequested_()))
        return 0;
    const uint64_t frequency = clock_.TickFrequency();
    // A clock reporting frequency 0 cannot measure, so the cap is returned. At 1000 ticks/s with
    // 2500 ticks left and capMs 1000, leftMs is 2500 and 1000 is returned.
    const uint64_t leftMs = frequency == 0 ? uint64_t(capMs) : (endTicks_ - now) * 1000 / frequency;
    // Less than a millisecond left still counts as time left.
    return leftMs >= uint64_t(capMs) ? capMs : leftMs == 0 ? 1 : static_cast<int>(leftMs);
}

std::string RunDeadline::Reason() const
{
    if (stopRequested_ && stopRequested_())
        return "the run was stopped";
    return Format("the run passed its deadline of %u s", seconds_);
}

} // namespace orvex
