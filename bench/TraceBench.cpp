// The cost of the port trace: All Tests on the virtual board in each mode, once untraced and
// once traced into a file, by the CPU time of the thread that runs them. Goal: the traced run
// costs at most twice the untraced one. The trace's writer thread formats and writes the file
// beside it: traced_process_cpu_s counts both threads, traced_wall_s is the time until the
// file is complete. trace_mb is the size of one run's trace.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <time.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "diagnostics/TestRunCommands.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "port/trace/TraceBackend.h"
#include "sim/Board.h"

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

// The cost of one All Tests run from start-up on, traced into path when it is given.
RunCost AllTests(int mode, const std::string& path)
{
    sim::Board board;
    std::unique_ptr<TraceBackend> trace;
    PortBackend* backend = &board;
    const RunCost start{Seconds(CLOCK_THREAD_CPUTIME_ID), Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_MONOTONIC)};
    if (!path.empty()) {
        trace = std::make_unique<TraceBackend>(board, board.clock());
        std::string error;
        if (!trace->Open(path, error))
            return {};
        backend = trace.get();
    }
    SilentOperator op;
    System sys(*backend, board.clock(), op);
    InitPortAccess(sys);
    OpenPortConnection(sys, 0, mode);
    QuietHost host;
    orvex::RunAllTests(sys, host);
    ClosePortConnection(sys);
    trace.reset();
    benchmark::DoNotOptimize(host.bytes);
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
    for (auto _ : state) {
        untraced += AllTests(mode, "");
        traced += AllTests(mode, path);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["untraced_cpu_s"] = untraced.threadCpu / runs;
    state.counters["traced_cpu_s"] = traced.threadCpu / runs;
    state.counters["cost_ratio"] = traced.threadCpu / untraced.threadCpu;
    state.counters["untraced_wall_s"] = untraced.wall / runs;
    state.counters["traced_wall_s"] = traced.wall / runs;
    state.counters["traced_process_cpu_s"] = traced.processCpu / runs;
    state.counters["trace_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(BM_TracedAllTests)->Arg(LinkModeBiDir)->Arg(LinkModeEpp)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
