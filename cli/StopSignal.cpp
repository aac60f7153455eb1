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
#ifdef _WIN32
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
#else
    // Without SA_RESTART a signal ends the system call it arrives in, so that no wait in
    // the kernel (a socket read, a port driver's retries) outlasts the stop.
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int StopSignal()
{
    return stopSignal;
}

} // namespace orvex::cli
