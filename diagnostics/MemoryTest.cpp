#include "diagnostics/MemoryTest.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "base/FileIo.h"
#include "base/Format.h"
#include "diagnostics/BlockRead.h"
#include "diagnostics/TestContext.h"
#include "diagnostics/TestCores.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {

// The memory logic's steps. The read address goes back to 0 before a fill, then the fill
// starts from a value that also holds the pattern choice; after the fill the address goes
// back to 0 again, for the read. Pass two selects the upper bank throughout: on a 512 Kb
// memory it fills other cells than pass one, which the probe afterwards looks for.
constexpr uint8_t PassOneFill[] = {MemoryOn | MemoryResetAddress, MemoryOn, MemoryOn | MemoryStartFill};
constexpr uint8_t PassOneRead[] = {MemoryOn | MemoryResetAddress, MemoryOn};
constexpr uint8_t PassTwo = MemoryOn | MemoryUpperBank;
constexpr uint8_t PassTwoFill[] = {PassTwo | MemoryResetAddress, PassTwo, PassTwo | MemoryComplement,
                                   PassTwo | MemoryComplement | MemoryStartFill};
constexpr uint8_t PassTwoRead[] = {PassTwo | MemoryResetAddress, PassTwo};
constexpr int BlockSelector = 1;
constexpr unsigned FillWaitMs = 60;
constexpr int PassOneErrorLimit = 5;
constexpr int BothPassesErrorLimit = 10;
constexpr int ProbeLength = 16;
constexpr uint16_t UpdateFirmwareVersion = 0x0152;
constexpr uint16_t LargeRamKb = 512;

template <size_t N>
void WriteControl(Link& link, const uint8_t (&values)[N])
{
    for (uint8_t v : values)
        WriteRegister(link, RamCoreControl, v);
}

// Compares offsets 1..0x1FFFE (the two end bytes are not tested); stops once errors passes limit.
void ComparePass(TestContext& ctx, const uint8_t* image, int pass, int& errors, int limit)
{
    for (uint32_t a = 1; a < MemoryImageSize - 1; ++a) {
        const uint8_t expected = pass == 1 ? MemoryPatternOne(a) : MemoryPatternTwo(a);
        if (image[a] == expected)
            continue;
        // The line shows the offset's low byte (complemented in pass two), not the pattern.
        const unsigned shown = (pass == 1 ? a : ~a) & 0xFF;
        ctx.result += Format("RAM error%d at %05X: %02X %02X\r\n", pass, a, image[a], shown);
        if (++errors > limit)
            return;
    }
}

// A dump that cannot be written is skipped without a word. It replaces the old file through a
// rename, so a symbolic link lying in its place is never followed.
void SaveDump(const TestContext& ctx, const uint8_t* image)
{
    std::string error;
    WriteFileReplacing((ctx.options.dumpDirectory / MemoryDumpName).string(),
                       std::string_view(reinterpret_cast<const char*>(image), MemoryImageSize), error);
}

void ProbeLargeMemory(TestContext& ctx, uint8_t* image)
{
    Link& link = ctx.sys.link;
    WriteControl(link, PassOneRead);
    GetFPGABlk(ctx.sys, image, BlockSelector, ProbeLength);
    // Pass-one data survived pass two only if the two passes filled different banks.
    if (image[1] != MemoryPatternOne(1))
        return;
    ctx.result += " 512Kb detected! ";
    ReadInfo(link, ctx.sys.ControllerInfo);
    const ControllerInfo& info = ctx.sys.ControllerInfo;
    if (info.firmwareVersion < UpdateFirmwareVersion || info.ramSizeKb >= LargeRamKb)
        return;
    link.SendByte(CmdLargeRam);
    for (uint8_t b : LargeRamArguments)
        link.SendByte(b);
    if (ReadReply(link, ReplyBudget) == 0x00)
        ctx.result += " Update ok. ";
}

} // namespace

int RunSramTest(TestContext& ctx)
{
    Link& link = ctx.sys.link;
    if (LoadTestCore(link, RamTestCore, true, ctx.result) != CoreLoad::Loaded) {
        ctx.Fail();
        return 1;
    }
    // Zeroed, so that a read that breaks off leaves known bytes behind.
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[MemoryImageSize]());
    if (!image) {
        ctx.Fail("Memory error\r\n");
        return 1;
    }

    int errors = 0;
    WriteControl(link, PassOneFill);
    ctx.sys.clock.SleepMs(FillWaitMs);
    WriteControl(link, PassOneRead);
    GetFPGABlk(ctx.sys, image.get(), BlockSelector, MemoryImageSize);
    ComparePass(ctx, image.get(), 1, errors, PassOneErrorLimit);
    if (errors != 0)
        SaveDump(ctx, image.get());

    WriteControl(link, PassTwoFill);
    ctx.sys.clock.SleepMs(FillWaitMs);
    WriteControl(link, PassTwoRead);
    GetFPGABlk(ctx.sys, image.get(), BlockSelector, MemoryImageSize);
    ComparePass(ctx, image.get(), 2, errors, BothPassesErrorLimit);

    if (errors == 0) {
        ProbeLargeMemory(ctx, image.get());
        ctx.result += "passed\r\n";
    } else {
        ctx.Fail();
    }
    return 0;
}

} // namespace orvex
