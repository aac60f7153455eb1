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
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {

constexpr int MemoryControl = 0; // register 0 of RamTestCore
constexpr int BlockSelector = 1;
constexpr unsigned FillWaitMs = 60;
constexpr int PassOneErrorLimit = 5;
constexpr int BothPassesErrorLimit = 10;
constexpr int ProbeLength = 16;
constexpr uint16_t UpdateFirmwareVersion = 0x0152;
constexpr uint16_t LargeRamKb = 512;

void WriteControl(Link& link, std::initializer_list<int> values)
{
    for (int v : values)
        WriteRegister(link, MemoryControl, v);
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
    WriteControl(link, {0x11, 0x10});
    GetFPGABlk(ctx.sys, image, BlockSelector, ProbeLength);
    // Pass-one data survived pass two only if the two passes filled different banks.
    if (image[1] != MemoryPatternOne(1))
        return;
    ctx.result += " 512Kb detected! ";
    ReadInfo(link, ctx.sys.ControllerInfo);
    const ControllerInfo& info = ctx.sys.ControllerInfo;
    if (info.firmwareVersion < UpdateFirmwareVersion || info.ramSizeKb >= LargeRamKb)
        return;
    for (int b : {0x58, 0x57, 0x45, 0x10, 0x00, 0x20})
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
    WriteControl(link, {0x11, 0x10, 0x12});
    ctx.sys.clock.SleepMs(FillWaitMs);
    WriteControl(link, {0x11, 0x10});
    GetFPGABlk(ctx.sys, image.get(), BlockSelector, MemoryImageSize);
    ComparePass(ctx, image.get(), 1, errors, PassOneErrorLimit);
    if (errors != 0)
        SaveDump(ctx, image.get());

    WriteControl(link, {0x19, 0x18, 0x1C, 0x1E});
    ctx.sys.clock.SleepMs(FillWaitMs);
    WriteControl(link, {0x19, 0x18});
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
