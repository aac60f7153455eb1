// A bound on a whole run, on a real clock: once it has passed, the board counts as lost.
#pragma once

#include <cstdint>
#include <string>

#include "base/Clock.h"

namespace orvex {

class RunDeadline {
public:
    // Starts now on clock, which must tick in real time.
    RunDeadline(Clock& clock, unsigned seconds);

    bool Passed() { return RemainingMs(1) == 0; }
    // Milliseconds left, but at most capMs; 0 once the deadline has passed.
    int RemainingMs(int capMs);
    // The line that reports it: "the run passed its deadline of 600 s".
    std::string Reason() const;

private:
    Clock& clock_;
    unsigned seconds_;
    uint64_t endTicks_;
};

} // namespace orvex
