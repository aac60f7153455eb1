// A system on the virtual board, opened as the front ends open it, for running tests by number.
#pragma once

#include <string>

#include "diagnostics/TestExecutor.h"
#include "link/Link.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "sim/Board.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {

struct TestOutcome {
    int status = 0;
    std::string result;
    Verdict verdict = Verdict::Failed;
};

// The board's clock without its counter: a platform with no tick counter.
class NoCounterClock final : public Clock {
public:
    explicit NoCounterClock(Clock& inner) : inner_(inner) {}
    void SleepMs(unsigned ms) override { inner_.SleepMs(ms); }
    uint64_t Ticks() override { return inner_.Ticks(); }
    uint64_t TickFrequency() override { return 0; }

private:
    Clock& inner_;
};

class SimSystem {
public:
    enum Counter { WithCounter, WithoutCounter };

    explicit SimSystem(const sim::BoardConfig& config = {}, int mode = LinkModeEpp, Counter counter = WithCounter)
        : board(config), noCounter(board.clock()), sys(board, counter == WithCounter ? board.clock() : noCounter, op)
    {
        InitPortAccess(sys);
        OpenPortConnection(sys, 0, mode);
    }

    TestOutcome Run(unsigned testNumber, const TestOptions& options = {})
    {
        TestOutcome out;
        out.status = RunTest(sys, testNumber, out.result, out.verdict, options);
        return out;
    }

    // Faults set here take effect from the next byte on, after a clean start-up.
    sim::BoardConfig& config() { return board.controller().config(); }
    const auto& received() { return board.controller().received(); }

    sim::Board board;
    NoCounterClock noCounter;
    FakeOperator op;
    System sys;
};

} // namespace orvex::test
