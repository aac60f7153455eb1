// The rate measurement of the timed tests: counter readings to seconds and rates.
#pragma once

#include <cstdint>

namespace orvex {

// Seconds between two counter readings at frequency ticks per second (frequency > 0).
double ElapsedSeconds(uint64_t start, uint64_t end, uint64_t frequency);

// count per second over the interval, truncated toward zero as "%u" shows it. Computed as
// count x frequency / ticks, which spares the rounding of the seconds in between. A rate
// beyond what "%u" holds (a zero-length interval included) gives the largest unsigned value.
unsigned RatePerSecond(double count, uint64_t start, uint64_t end, uint64_t frequency);

} // namespace orvex
