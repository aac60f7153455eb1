// All Tests on the virtual board, in each mode: real time next to the virtual time the same
// run takes on real hardware (the board charges 1 us of bus time per port access; sleeps
// and controller waits count in full). Goals: software cost at most 0.6% of the hardware time,
// and All Tests in EPP mode under 0.25 s real. Per-test runs show where the time goes, and
// the SRAM read gives the cost per byte of a block read. Wall time suffers when other work
// shares the machine; the thread's CPU time next to it shows the software cost alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <time.h>

#include "bench/BenchSupport.h"
#include "diagnostics/BlockRead.h"
#include "diagnostics/MemoryTest.h"
#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestCores.h"
#include "diagnostics/TestExecutor.h"
#include "diagnostics/TestRunCommands.h"
#include "link/Commands.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "sim/Board.h"

namespace {

using namespace orvex;
using namespace orvex::bench;
using Clock_ = std::chrono::steady_clock;

// A board opened as the front ends open it.
struct Rig {
    explicit Rig(int mode) : sys(board, board.clock(), op)
    {
        InitPortAccess(sys);
        OpenPortConnection(sys, 0, mode);
    }

    sim::Board board;
    SilentOperator op;
    System sys;
};

// Times body on a fresh rig per iteration; reports real (wall and CPU) and virtual seconds per
// run and the software cost, by CPU time, as a share of the hardware time.
template <typename Body>
void TimeRuns(benchmark::State& state, int mode, Body body)
{
    double real = 0;
    double cpu = 0;
    double hardware = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(mode);
        state.ResumeTiming();
        const uint64_t start = rig->board.clock().Ticks();
        const auto t0 = Clock_::now();
        const double c0 = ThreadCpuSeconds();
        body(*rig);
        cpu += ThreadCpuSeconds() - c0;
        real += std::chrono::duration<double>(Clock_::now() - t0).count();
        hardware += static_cast<double>(rig->board.clock().Ticks() - start) / 1e6;
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["real_s"] = real / runs;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["hardware_s"] = hardware / runs;
    state.counters["software_pct"] = 100 * cpu / hardware;
}

void BM_AllTests(benchmark::State& state)
{
    TimeRuns(state, static_cast<int>(state.range(0)), [](Rig& rig) {
        QuietHost host;
        RunAllTests(rig.sys, host);
        benchmark::DoNotOptimize(host.bytes);
    });
}
BENCHMARK(BM_AllTests)->Arg(LinkModeBiDir)->Arg(LinkModeEpp)->ArgName("mode")->Unit(benchmark::kMillisecond);

void BM_Test(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    state.SetLabel(TestCatalogue[n]);
    TimeRuns(state, static_cast<int>(state.range(1)), [n](Rig& rig) {
        std::string result;
        RunTest(rig.sys, n, result);
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_Test)
    ->ArgsProduct({benchmark::CreateDenseRange(TestFirst, TestLast, 1), {LinkModeBiDir, LinkModeEpp}})
    ->ArgNames({"test", "mode"})
    ->Unit(benchmark::kMillisecond);

// One whole memory image through GetFPGABlk; the per-byte figures are real and hardware time.
void BM_SramRead(benchmark::State& state)
{
    std::vector<uint8_t> image(MemoryImageSize);
    Rig rig(static_cast<int>(state.range(0)));
    std::string text;
    LoadTestCore(rig.sys.link, RamTestCore, true, text);
    for (int v : {0x11, 0x10, 0x12, 0x11, 0x10})
        WriteRegister(rig.sys.link, 0, v);
    double real = 0;
    double cpu = 0;
    double hardware = 0;
    for (auto _ : state) {
        const uint64_t start = rig.board.clock().Ticks();
        const auto t0 = Clock_::now();
        const double c0 = ThreadCpuSeconds();
        benchmark::DoNotOptimize(GetFPGABlk(rig.sys, image.data(), 1, MemoryImageSize));
        cpu += ThreadCpuSeconds() - c0;
        real += std::chrono::duration<double>(Clock_::now() - t0).count();
        hardware += static_cast<double>(rig.board.clock().Ticks() - start) / 1e6;
    }
    const double bytes = static_cast<double>(state.iterations()) * MemoryImageSize;
    state.counters["real_ns_per_byte"] = real * 1e9 / bytes;
    state.counters["cpu_ns_per_byte"] = cpu * 1e9 / bytes;
    state.counters["hardware_ns_per_byte"] = hardware * 1e9 / bytes;
    state.counters["software_pct"] = 100 * cpu / hardware;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SramRead)->Arg(LinkModeBiDir)->Arg(LinkModeEpp)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
