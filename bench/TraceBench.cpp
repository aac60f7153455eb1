// The cost of the port trace: All Tests on the virtual board in each mode, once untraced and
// once traced into a file, by the CPU time of the thread that runs them. Goal: the traced run
// costs at most twice the untraced one. The trace's writer thread formats and writes the file
// beside it: traced_process_cpu_s counts both threads, traced_wall_s is the time until the
// file is complete. trace_mb is the size of one run's trace.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <time.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "boards/OpenBoard.h"
#include "diagnostics/TestRunCommands.h"
#include "link/PortConnection.h"
#include "link/System.h"

namespace {

using namespace orvex;
using namespace orvex::bench;

struct RunCost {
    double threadCpu = 0;
    double processCpu = 0;
    double wall = 0;

    RunCost& operator+=(const RunCost& o)
    {
        threadCpu += o.threadCpu;
        processCpu += o.processCpu;
        wall += o.wall;
        return *this;
    }
};

// The cost of one All Tests run from start-up on, on the board the front ends open for "sim",
// traced into path when it is given.
RunCost AllTests(int mode, const std::string& path)
{
    const RunCost start{Seconds(CLOCK_THREAD_CPUTIME_ID), Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_MONOTONIC)};
    std::string error;
    std::optional<OpenedBoard> board = OpenBoard("sim", 1, error, {path, nullptr});
    if (!board)
        return {};
    {
        SilentOperator op;
        System sys(*board->backend, *board->clock, op);
        InitPortAccess(sys);
        OpenPortConnection(sys, 0, mode);
        QuietHost host;
        orvex::RunAllTests(sys, host);
        ClosePortConnection(sys);
        benchmark::DoNotOptimize(host.bytes);
    }
    board.reset();
    return {Seconds(CLOCK_THREAD_CPUTIME_ID) - start.threadCpu, Seconds(CLOCK_PROCESS_CPUTIME_ID) - start.processCpu,
            Seconds(CLOCK_MONOTONIC) - start.wall};
}

void BM_TracedAllTests(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    // In memory where the system has it: the disk's own write-back, which differs from one
    // machine to the next far more than the trace's code does, stays out of the figures.
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                   : std::filesystem::temp_directory_path();
    const std::string path = (folder / ("orvex-trace-bench-" + std::to_string(getpid()) + ".vcd")).string();
    RunCost untraced;
    RunCost traced;
    uintmax_t traceBytes = 0;
    for (auto _ : state) {
        untraced += AllTests(mode, "");
        traced += AllTests(mode, path);
        // Every run writes a new file, as a first trace does: truncating the last run's file
        // would count the system's work of freeing it.
        traceBytes = std::filesystem::file_size(path);
        std::remove(path.c_str());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["untraced_cpu_s"] = untraced.threadCpu / runs;
    state.counters["traced_cpu_s"] = traced.threadCpu / runs;
    state.counters["cost_ratio"] = traced.threadCpu / untraced.threadCpu;
    state.counters["untraced_wall_s"] = untraced.wall / runs;
    state.counters["traced_wall_s"] = traced.wall / runs;
    state.counters["traced_process_cpu_s"] = traced.processCpu / runs;
    state.counters["trace_mb"] = static_cast<double>(traceBytes) / 1e6;
}
BENCHMARK(BM_TracedAllTests)->Arg(LinkModeBiDir)->Arg(LinkModeEpp)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
