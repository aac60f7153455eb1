// A full firmware update (109 blocks, the largest a file holds) on the virtual board, in each
// mode. The board's virtual clock gives what the update takes on real hardware: 1 us per port
// access plus the prescribed sleeps. The real time is the software cost: file check, update
// sequence, link and board model. Goal: software cost at most 1% of the virtual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/Clock.h"
#include "base/Operator.h"
#include "base/Progress.h"
#include "link/Link.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "services/FirmwareFile.h"
#include "services/FirmwareUpdate.h"
#include "sim/Board.h"
#include "sim/MakeFirmwareFile.h"

namespace {

using namespace orvex;

class AgreeingOperator final : public Operator {
public:
    int ShowMessage(MessageKind, const std::string&) override { return IDOK; }
};

class NoProgress final : public ProgressFactory {
    class Dialog final : public ProgressDialog {
    public:
        int Create(const std::string&) override { return 1; }
        void SetStep(int) override {}
        void SetPos(int) override {}
        void DestroyWindow() override {}
    };

public:
    std::unique_ptr<ProgressDialog> MakeProgress(int, int, int) override { return std::make_unique<Dialog>(); }
};

std::filesystem::path WriteLargestFile()
{
    const auto path = std::filesystem::temp_directory_path() / "orvex-update-bench.bfw";
    const auto bytes = sim::MakeFirmwareFile(0x0200, sim::PatternImage(FirmwareMaxCodeLength));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    return path;
}

void FullUpdate(benchmark::State& state)
{
    const std::string path = WriteLargestFile().string();
    AgreeingOperator op;
    NoProgress progress;
    double realSeconds = 0;
    double virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sim::Board board;
        System sys(board, board.clock(), op);
        InitPortAccess(sys);
        OpenPortConnection(sys, 0, static_cast<int>(state.range(0)));
        const uint64_t startTicks = board.clock().Ticks();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const UpdateResult result = UpdateFirmware(sys, op, progress, path);
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        if (result != UpdateResult::Completed)
            state.SkipWithError("the update did not complete");
        virtualSeconds += double(board.clock().Ticks() - startTicks) / double(board.clock().TickFrequency());
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["virtual_ms"] = virtualSeconds / n * 1000;
    state.counters["real_ms"] = realSeconds / n * 1000;
    state.counters["software_pct"] = realSeconds / virtualSeconds * 100;
    std::filesystem::remove(path);
}
BENCHMARK(FullUpdate)->Arg(LinkModeEpp)->Arg(LinkModeBiDir)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
