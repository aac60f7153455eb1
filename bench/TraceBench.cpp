// The cost of the port trace: All Tests on the virtual board in each mode, once untraced and
// once traced into a file, by the thread's CPU time (the file's writes included). Goal: the
// traced run costs at most twice the untraced one. trace_mb is the size of one run's trace.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <time.h>
#include <unistd.h>

#include "base/Operator.h"
#include "diagnostics/TestRunCommands.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "port/trace/TraceBackend.h"
#include "sim/Board.h"

namespace {

using namespace orvex;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    size_t bytes = 0;
};

// The CPU seconds of one All Tests run from start-up on, traced into path when it is given.
double AllTestsCpu(int mode, const std::string& path)
{
    sim::Board board;
    std::unique_ptr<TraceBackend> trace;
    PortBackend* backend = &board;
    const double start = ThreadCpuSeconds();
    if (!path.empty()) {
        trace = std::make_unique<TraceBackend>(board, board.clock());
        std::string error;
        if (!trace->Open(path, error))
            return 0;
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
    return ThreadCpuSeconds() - start;
}

void BM_TracedAllTests(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const std::string path = "/tmp/orvex-trace-bench-" + std::to_string(getpid()) + ".vcd";
    double untraced = 0;
    double traced = 0;
    for (auto _ : state) {
        untraced += AllTestsCpu(mode, "");
        traced += AllTestsCpu(mode, path);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["untraced_cpu_s"] = untraced / runs;
    state.counters["traced_cpu_s"] = traced / runs;
    state.counters["cost_ratio"] = traced / untraced;
    state.counters["trace_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(BM_TracedAllTests)->Arg(LinkModeBiDir)->Arg(LinkModeEpp)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
