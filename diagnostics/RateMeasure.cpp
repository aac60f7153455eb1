/*
 * Turns two counter readings into seconds or into a rate; both take the interval as end minus
 * start in unsigned 64-bit ticks.
 */
#include "diagnostics/RateMeasure.h"

#include <limits>

namespace orvex {

double ElapsedSeconds(uint64_t start, uint64_t end, uint64_t frequency)
{
    return static_cast<double>(end - start) / static_cast<double>(frequency);
}

unsigned RatePerSecond(double count, uint64_t start, uint64_t end, uint64_t frequency)
{
    constexpr unsigned most = std::numeric_limits<unsigned>::max();
    const uint64_t ticks = end - start;
    if (ticks == 0)
        return most;
    // Example: 1000 reads over 500 ticks at 1000 ticks per second gives 1000 x 1000 / 500 = 2000
    // per second.
    const double rate = count * static_cast<double>(frequency) / static_cast<double>(ticks);
    // Converting a double beyond the target's range is undefined; clamp instead.
    if (!(rate < static_cast<double>(most)))
        return most;
    return static_cast<unsigned>(rate);
}

} // namespace orvex
