// What the benchmarks share: an operator that answers every box with OK, a test-run host that
// only counts the log's bytes, and the clocks they read.
#pragma once

#include <cstddef>
#include <string>

#include <time.h>

#include "base/Operator.h"
#include "diagnostics/TestRunCommands.h"

namespace orvex::bench {

class SilentOperator final : public Operator {
public:
    int ShowMessage(MessageKind, const std::string&) override { return IDOK; }
};

class QuietHost final : public TestRunHost {
public:
    void AppendLog(const std::string& text) override { bytes += text.size(); }
    void PumpMessages() override {}
    int CheckStop() override { return 0; }
    void SelectTestRow(int) override {}
    std::size_t bytes = 0;
};

inline double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The software cost alone, whatever else shares the machine.
inline double ThreadCpuSeconds()
{
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace orvex::bench
