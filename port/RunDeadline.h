// A bound on a whole run, on a real clock: once it has passed, or the user asked the run to
// stop, the board counts as lost, so that no wait on it outlasts either.
#pragma once

#include <cstdint>
#include <string>

#include "base/Clock.h"

namespace orvex {

class RunDeadline {
public:
    // Starts now on clock, which must tick in real time. stopRequested, when given, tells
    // (nonzero) that the user asked the run to stop; a signal handler may set what it reads.
    RunDeadline(Clock& clock, unsigned seconds, int (*stopRequested)() = nullptr);

    bool Passed() { return RemainingMs(1) == 0; }
    // Milliseconds left, but at most capMs; 0 once the deadline has passed or a stop came.
    int RemainingMs(int capMs);
    // The line that reports it: "the run passed its deadline of 600 s", or "the run was stopped".
    std::string Reason() const;

private:
    Clock& clock_;
    unsigned seconds_;
    uint64_t endTicks_;
    int (*stopRequested_)();
};

} // namespace orvex
