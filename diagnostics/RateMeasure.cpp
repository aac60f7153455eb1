#include "diagnostics/RateMeasure.h"

#include <limits>

namespace orvex {

double ElapsedSeconds(uint64_t start, uint64_t end, uint64_t frequency)
{
    return static_cast<double>(end - start) / static_cast<double>(frequency);
}

unsigned RatePerSecond(double count, double seconds)
{
    constexpr unsigned most = std::numeric_limits<unsigned>::max();
    if (seconds <= 0)
        return most;
    const double rate = count / seconds;
    // Converting a double beyond the target's range is undefined; clamp instead.
    if (!(rate < static_cast<double>(most)))
        return most;
    return rate > 0 ? static_cast<unsigned>(rate) : 0;
}

} // namespace orvex
