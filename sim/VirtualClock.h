// The virtual board's clock: port accesses and sleeps advance it; nothing waits for real.
#pragma once

#include <cstdint>

#include "base/Clock.h"

namespace orvex::sim {

class VirtualClock final : public Clock {
public:
    static constexpr uint64_t Frequency = 1000000; // one tick per microsecond

    void SleepMs(unsigned ms) override { now_ += uint64_t(ms) * 1000; }
    uint64_t Ticks() override { return now_; }
    uint64_t TickFrequency() override { return Frequency; }
    const uint64_t* TickCount() override { return &now_; }

    void Advance(uint64_t micros) { now_ += micros; }

private:
    uint64_t now_ = 0;
};

} // namespace orvex::sim
