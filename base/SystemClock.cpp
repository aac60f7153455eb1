/*
 * A real-time clock: sleeps block the calling thread, and Ticks counts steady-clock nanoseconds,
 * which is why TickFrequency reports 1e9 per second.
 */
#include "base/Clock.h"

#include <chrono>
#include <thread>

namespace orvex {

void SystemClock::SleepMs(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t SystemClock::Ticks()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t SystemClock::TickFrequency()
{
    return 1000000000ull;
}

} // namespace orvex
