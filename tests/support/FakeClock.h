// A clock for tests: records sleeps, which advance its ticks; ticks and frequency are settable.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"

namespace orvex::test {

class FakeClock : public Clock {
public:
    void SleepMs(unsigned ms) override
    {
        sleeps.push_back(ms);
        ticks += uint64_t(ms) * frequency / 1000;
    }
    uint64_t Ticks() override { return ticks; }
    uint64_t TickFrequency() override { return frequency; }

    std::vector<unsigned> sleeps;
    uint64_t ticks = 0;
    uint64_t frequency = 1000000;
};

} // namespace orvex::test
