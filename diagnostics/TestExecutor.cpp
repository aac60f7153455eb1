/*
 * Runs one test by number: it clears the result text, builds a TestContext with the counter
 * frequency read at the start, dispatches to the test's function, then copies the verdict and any
 * measured figure back. The three-argument RunTest forwards with default options and drops the
 * verdict.
 */
#include "diagnostics/TestExecutor.h"

#include "base/Clock.h"
#include "diagnostics/CoreIoTests.h"
#include "diagnostics/LinkTests.h"
#include "diagnostics/MemoryTest.h"
#include "diagnostics/PeripheralTests.h"
#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestContext.h"
#include "link/CommandCodes.h"
#include "link/System.h"

namespace orvex {

int RunTest(System& sys, unsigned testNumber, std::string& result)
{
    Verdict verdict;
    return RunTest(sys, testNumber, result, verdict);
}

int RunTest(System& sys, unsigned testNumber, std::string& result, Verdict& verdict,
            const TestOptions& options, std::optional<Measurement>* measured)
{
    result.clear();
    // The frequency is read once here; a test that sees 0 records no measured figure.
    TestContext ctx{sys, result, sys.clock.TickFrequency(), options};
    int status = 0;
    switch (testNumber) {
    case TestInit:
    case TestExit:
        // Init and Exit send one CmdNop and reset the link, leaving the verdict at Passed.
        sys.link.SendByte(CmdNop);
        sys.link.ResetLink(0);
        break;
    case TestLptPort: RunLptPortTest(ctx); break;
    case TestLptTx: RunLptTxTest(ctx); break;
    case TestLptRx: RunLptRxTest(ctx); break;
    case TestTimer: RunTimerTest(ctx); break;
    case TestPwm: RunPwmTest(ctx); break;
    case TestSerialPort: RunSerialPortTest(ctx); break;
    // Their own status says only whether they ran; the verdict is in ctx.
    case TestGenerator: RunGeneratorTest(ctx); break;
    // Only Pullup's status reaches the caller here; a 1 makes RunAllTests stop.
    case TestPullup: status = RunPullupTest(ctx); break;
    case TestIoPorts: RunIoPortsTest(ctx); break;
    case TestSram: RunSramTest(ctx); break;
    default:
        // An unknown number fails both ways: verdict Failed and status 1.
        ctx.Fail();
        status = 1;
        break;
    }
    verdict = ctx.verdict;
    if (measured)
        *measured = ctx.measured;
    return status;
}

} // namespace orvex
