#include "cli/StopSignal.h"

#include <csignal>
#include <cstdlib>

namespace orvex::cli {

namespace {
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    if (stopSignal != 0)
        std::_Exit(128 + signal);
    stopSignal = signal;
#ifdef _WIN32
    // Windows resets the handler before calling it.
    std::signal(signal, OnStopSignal);
#endif
}
} // namespace

void InstallStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

int StopSignal()
{
    return stopSignal;
}

} // namespace orvex::cli
