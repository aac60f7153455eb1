// Bytes through the link primitives on the virtual board, in each mode. The board charges
// 1 us of modelled bus time per port access; the software cost is the thread's CPU time per
// byte, board model included (wall time, shown next to it, suffers when other work shares the
// machine). Goal: software cost at most 1% of the modelled hardware time.
// The LinkOnly runs put a port that answers at once from two fixed values behind the link,
// so that they show the cost of the link code without the board model.
#include <benchmark/benchmark.h>

#include <chrono>

#include <time.h>

#include "bench/BenchSupport.h"
#include "link/Commands.h"
#include "link/System.h"
#include "sim/Board.h"

namespace {

using namespace orvex;
using namespace orvex::bench;

struct Rig {
    explicit Rig(int mode) : sys(board, board.clock(), op)
    {
        sys.backend.OpenIoAccess(sys.ParallelPortList, sys.port.PortAccessReady);
        sys.port.PortBase = board.base();
        sys.link.SelectLinkMode(mode);
    }

    sim::Board board;
    SilentOperator op;
    System sys;
};

// PE and INTR always up, BUSY toggling on each status read, so that every handshake wait
// ends on its first or second read; counts its accesses as the board's clock would.
class InstantPort final : public PortBackend, public Clock {
public:
    uint8_t Read(uint16_t address) override
    {
        ++ticks_;
        if ((address & 7) != RegStatus)
            return 0x5A;
        busy_ ^= StatusBusy;
        return busy_ | StatusAck | StatusPe;
    }
    void Write(uint16_t, uint8_t) override { ++ticks_; }
    bool OpenIoAccess(ParallelPortList& ports, bool& ready) override
    {
        ports.Base[1] = 0x378;
        ports.Count = 1;
        ready = true;
        return true;
    }
    void CloseIoAccess(bool& ready) override { ready = false; }
    void SleepMs(unsigned ms) override { ticks_ += uint64_t(ms) * 1000; }
    uint64_t Ticks() override { return ticks_; }
    uint64_t TickFrequency() override { return 1000000; }

private:
    uint64_t ticks_ = 0;
    uint8_t busy_ = 0;
};

struct LinkOnlyRig {
    explicit LinkOnlyRig(int mode) : sys(port, port, op)
    {
        port.OpenIoAccess(sys.ParallelPortList, sys.port.PortAccessReady);
        sys.port.PortBase = 0x378;
        sys.link.SelectLinkMode(mode);
    }

    InstantPort port;
    SilentOperator op;
    System sys;
};

std::chrono::nanoseconds ThreadCpuTime()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Wall and CPU time of the timed stretches.
struct Spent {
    std::chrono::nanoseconds real{0};
    std::chrono::nanoseconds cpu{0};
};

template <typename F>
void Measure(Spent& spent, F timed)
{
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = ThreadCpuTime();
    timed();
    spent.cpu += ThreadCpuTime() - cpuStart;
    spent.real += std::chrono::steady_clock::now() - start;
}

void Report(benchmark::State& state, uint64_t bytes, uint64_t accesses, const Spent& spent)
{
    const double perByte = double(accesses) / double(bytes);
    const double softwareNs = double(spent.cpu.count()) / double(bytes);
    const double hardwareNs = perByte * 1000.0;
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["accesses_per_byte"] = perByte;
    state.counters["sw_ns_per_byte"] = softwareNs;
    state.counters["real_ns_per_byte"] = double(spent.real.count()) / double(bytes);
    state.counters["hw_ns_per_byte"] = hardwareNs;
    state.counters["sw_pct_of_hw"] = 100.0 * softwareNs / hardwareNs;
}

Clock& ClockOf(Rig& rig) { return rig.board.clock(); }
Clock& ClockOf(LinkOnlyRig& rig) { return rig.port; }

// Command 0 is taken and never answered: a stream of them measures SendByte alone.
template <typename R>
void SendByte(benchmark::State& state)
{
    R rig(int(state.range(0)));
    Link& link = rig.sys.link;
    Clock& clock = ClockOf(rig);
    uint64_t bytes = 0;
    uint64_t accesses = 0;
    Spent spent;
    for (auto _ : state) {
        const uint64_t before = clock.Ticks();
        Measure(spent, [&] {
            for (int i = 0; i < 1024; ++i)
                benchmark::DoNotOptimize(link.SendByte(0));
        });
        accesses += clock.Ticks() - before;
        bytes += 1024;
    }
    Report(state, bytes, accesses, spent);
}

// The counting pattern (14) queues a long reply; only its reading is timed.
template <typename R>
void ReadReply(benchmark::State& state)
{
    constexpr int Count = 4096;
    R rig(int(state.range(0)));
    Link& link = rig.sys.link;
    Clock& clock = ClockOf(rig);
    uint64_t bytes = 0;
    uint64_t accesses = 0;
    Spent spent;
    for (auto _ : state) {
        state.PauseTiming();
        link.SendByte(14);
        SendWord(link, Count);
        state.ResumeTiming();
        const uint64_t before = clock.Ticks();
        Measure(spent, [&] {
            for (int i = 0; i < Count; ++i)
                benchmark::DoNotOptimize(orvex::ReadReply(link, ReplyBudget));
        });
        accesses += clock.Ticks() - before;
        bytes += Count;
    }
    Report(state, bytes, accesses, spent);
}

// mode:0 is BiDir, mode:1 EPP.
void Modes(benchmark::internal::Benchmark* b)
{
    b->ArgName("mode")->Arg(LinkModeBiDir)->Arg(LinkModeEpp);
}

BENCHMARK(SendByte<Rig>)->Name("SendByte/Board")->Apply(Modes);
BENCHMARK(ReadReply<Rig>)->Name("ReadReply/Board")->Apply(Modes);
BENCHMARK(SendByte<LinkOnlyRig>)->Name("SendByte/LinkOnly")->Apply(Modes);
BENCHMARK(ReadReply<LinkOnlyRig>)->Name("ReadReply/LinkOnly")->Apply(Modes);

} // namespace
