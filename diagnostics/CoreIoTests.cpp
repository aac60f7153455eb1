/*
 * Runs the generator, pull-up and I/O port tests, each of which first loads a test core and fails
 * with status 1 if the core does not load. The generator test counts level changes of one register
 * bit. The other two tests drive the core's direction and output registers and switch the input
 * pull-up level over the link. All three write their verdict into the test context's result text.
 */
#include "diagnostics/CoreIoTests.h"

#include "base/Format.h"
#include "diagnostics/TestContext.h"
#include "diagnostics/TestCores.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {

constexpr int GeneratorSamples = 20000;
constexpr unsigned GeneratorPassChanges = 150;
constexpr int PullupSwitches = 0x7000;
constexpr int OutputPasses = 10000;
constexpr int DirectionRegister = 1;
constexpr int OutputRegisters[] = {0, 2, 4, 6};

// Sets the input pull-up level; true when the controller acknowledged it.
bool SwitchPullup(Link& link, int level)
{
    link.SendByte(CmdSetPullup);
    link.SendByte(level);
    return (ReadReply(link, ReplyBudget) & 0xFF) == 0;
}

// The 16 input lines: register 0 the low byte, register 1 the high byte.
unsigned ReadInputs(Link& link)
{
    return static_cast<unsigned>(ReadRegister(link, 0) + 256 * ReadRegister(link, 1)) & 0xFFFF;
}

} // namespace

int RunGeneratorTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    if (LoadTestCore(link, RamTestCore, true, ctx.result) != CoreLoad::Loaded) {
        ctx.Fail();
        return 1;
    }
    unsigned changes = 0;
    int previous = 0;
    for (int i = 0; i < GeneratorSamples; ++i) {
        const int v = ReadRegister(link, RamCoreControl) & GeneratorBit;
        // A change is counted for each sample whose bit differs from the one before, starting from
        // 0; for example, the bit set, set, then clear gives 2 changes.
        changes += v != previous;
        previous = v;
    }
    // At least 150 of the 20000 samples must differ from the sample before.
    if (changes >= GeneratorPassChanges) {
        ctx.result += "passed\r\n";
        return 0;
    }
    ctx.Fail(Format("error %u\r\n", changes));
    return 1;
}

int RunPullupTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    if (LoadTestCore(link, IoTestCore, false, ctx.result) != CoreLoad::Loaded) {
        ctx.Fail();
        return 1;
    }
    WriteRegister(link, DirectionRegister, 0x00);
    for (int k = 0; k < PullupSwitches; ++k) {
        // A missing reply reads as -1, which is not an acknowledgement either.
        link.SendByte(CmdSetPullup);
        // k & 1 alternates between levels 0 and 1, so the pull-up is switched 0x7000 times.
        link.SendByte(k & 1);
        if (ReadReply(link, ReplyBudget) != 0x00) {
            ctx.Fail("failed\r\n");
            // An unacknowledged switch fails the test but returns 0, unlike a failed core load.
            return 0;
        }
    }
    ctx.result += "ok\r\n";
    return 0;
}

int RunIoPortsTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    if (LoadTestCore(link, IoTestCore, false, ctx.result) != CoreLoad::Loaded) {
        ctx.Fail();
        return 1;
    }
    WriteRegister(link, DirectionRegister, 0xFF);
    for (int i = 0; i < OutputPasses; ++i)
        for (int reg : OutputRegisters)
            WriteRegister(link, reg, i & 0xFF);
    WriteRegister(link, DirectionRegister, 0x00);

    if (!SwitchPullup(link, 0)) {
        ctx.Fail();
        return 1;
    }
    // After pull-up 0, every input line should read 0. A mismatch fails the test, but the pull-up
    // 1 check still runs.
    if (const unsigned v = ReadInputs(link); v != 0x0000)
        ctx.Fail(Format(" Read Pullup 0 error - %4X\r\n", v));
    if (!SwitchPullup(link, 1)) {
        ctx.Fail();
        return 1;
    }
    if (const unsigned v = ReadInputs(link); v != 0xFFFF)
        ctx.Fail(Format(" Read Pullup 1 error - %4X\r\n", v));
    // The direction goes back to 0xFF, as it was for the output passes, before the verdict is
    // written.
    WriteRegister(link, DirectionRegister, 0xFF);
    if (ctx.verdict == Verdict::Passed)
        ctx.result += "passed\r\n";
    return 0;
}

} // namespace orvex
