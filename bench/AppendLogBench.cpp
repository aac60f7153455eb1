// AppendLog as the log grows: the cost of one line with 0 to 99 000 lines already in the pane
// must stay flat (appending never reads back what the pane holds).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <string>

#include "app/qt/LogPane.h"

namespace {

constexpr const char* Line = "LPT Rx test: Speed 500000. passed\r\n";

void Prefill(orvex::app::LogPane& pane, int64_t lines)
{
    for (int64_t i = 0; i < lines; ++i)
        pane.AppendLog(Line);
}

// One line per iteration on a shown pane that holds state.range(0) lines.
void BM_AppendLog(benchmark::State& state)
{
    orvex::app::LogPane pane;
    pane.resize(370, 260);
    pane.show();
    Prefill(pane, state.range(0));
    QCoreApplication::processEvents();
    for (auto _ : state)
        pane.AppendLog(Line);
    state.counters["lines_before"] = static_cast<double>(state.range(0));
}

// The same with the pending events run after each line, as a test run does between tests
// (layout and repaint of the view included).
void BM_AppendLogAndPump(benchmark::State& state)
{
    orvex::app::LogPane pane;
    pane.resize(370, 260);
    pane.show();
    Prefill(pane, state.range(0));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        pane.AppendLog(Line);
        QCoreApplication::processEvents();
    }
    state.counters["lines_before"] = static_cast<double>(state.range(0));
}

} // namespace

// A bounded number of appends, so that every figure is taken at its own log size.
BENCHMARK(BM_AppendLog)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(99000)->Iterations(1000);
BENCHMARK(BM_AppendLogAndPump)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(99000)->Iterations(1000);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
