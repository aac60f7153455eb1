// The clock seam: millisecond sleeps and a tick counter with its frequency.
#pragma once

#include <cstdint>

namespace orvex {

class Clock {
public:
    virtual ~Clock() = default;
    virtual void SleepMs(unsigned ms) = 0;
    virtual uint64_t Ticks() = 0;
    // Ticks per second; 0 when the platform has no counter.
    virtual uint64_t TickFrequency() = 0;
    // Where Ticks() can be read without a call, for a clock that is a plain count in memory;
    // null when time must be asked for.
    virtual const uint64_t* TickCount() { return nullptr; }
};

// The operating system's sleep and monotonic counter.
class SystemClock final : public Clock {
public:
    void SleepMs(unsigned ms) override;
    uint64_t Ticks() override;
    uint64_t TickFrequency() override;
};

} // namespace orvex
