// The block read and the "SRAM" test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "base/Format.h"
#include "diagnostics/BlockRead.h"
#include "diagnostics/MemoryTest.h"
#include "diagnostics/TestCatalogue.h"
#include "diagnostics/TestCores.h"
#include "link/Commands.h"
#include "tests/diagnostics/SimSystem.h"

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

// The block-read requests (command 0x09, selector 1) the host sent, as their byte counts.
std::vector<int> BlockRequests(SimSystem& s, size_t from)
{
    // Counts come from the bytes the simulated board received from index from onwards, so earlier
    // traffic such as core loading is left out.
    std::vector<int> counts;
    const auto& sent = s.received();
    // The test i + 3 < size keeps both count bytes inside the record, so a 0x09 0x01 pair at the
    // very end without its count is not reported.
    for (size_t i = from; i + 3 < sent.size(); ++i)
        if (sent[i] == 0x09 && sent[i + 1] == 0x01) {
            // The count is sent low byte first, so 35000 (0x88B8) arrives as 0xB8 then 0x88.
            counts.push_back(sent[i + 2] | sent[i + 3] << 8);
            // Skipping the three argument bytes stops a count byte that happens to be 0x09 from
            // being taken as another request.
            i += 3;
        }
    return counts;
}

class BlockReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string text;
        // Every test in the fixture needs the RAM test core loaded and the register writes done;
        // before then marks the end of that set-up traffic, so each test counts only its own
        // reads.
        ASSERT_EQ(LoadTestCore(s.sys.link, RamTestCore, true, text), CoreLoad::Loaded);
        for (int v : {0x11, 0x10, 0x12, 0x11, 0x10})
            WriteRegister(s.sys.link, 0, v);
        before = s.received().size();
    }

    SimSystem s;
    size_t before = 0;
    // The buffer starts zeroed, and the time-out test relies on this to see that nothing was
    // written past the break.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(MemoryImageSize);
};

TEST_F(BlockReadTest, ZeroLengthSendsNoRequest)
{
    // A zero count returns 0 at once: no bytes go out and no message is shown.
    EXPECT_EQ(GetFPGABlk(s.sys, buffer.data(), 1, 0), 0);
    EXPECT_EQ(s.received().size(), before);
    EXPECT_TRUE(s.op.messages.empty());
}

TEST_F(BlockReadTest, ReadsInChunksOfAtMost35000)
{
    // 35001 bytes split into one full 35000-byte chunk and a 1-byte chunk; offsets 0 and 35000
    // check the first byte of each chunk against the pattern.
    EXPECT_EQ(GetFPGABlk(s.sys, buffer.data(), 1, 35001), 0);
    EXPECT_EQ(BlockRequests(s, before), (std::vector<int>{35000, 1}));
    for (uint32_t a : {0u, 1u, 0x123u, 35000u})
        EXPECT_EQ(buffer[a], MemoryPatternOne(a)) << a;
    EXPECT_TRUE(s.op.messages.empty());
}

TEST_F(BlockReadTest, WrongChecksumIsShownAndTheReadGoesOn)
{
    // The first reply is corrupted at index 35000, one past its 35000 data bytes, which the test
    // name takes to be its checksum.
    s.config().replyFaults.push_back({.command = 0x09, .occurrence = 1, .corruptAt = 35000, .corruptValue = 0x00});
    EXPECT_NE(GetFPGABlk(s.sys, buffer.data(), 1, MemoryImageSize), 0);
    // The whole image is still requested: 3 × 35000 + 26072 = 131072 bytes. The checksum error is
    // shown once, the later chunks still follow, and the return is nonzero.
    EXPECT_EQ(BlockRequests(s, before), (std::vector<int>{35000, 35000, 35000, 26072}));
    EXPECT_EQ(s.op.messages, (std::vector<ShownMessage>{{MessageKind::Error, "Data RX CRC eror"}}));
}

TEST_F(BlockReadTest, TimeOutAbandonsTheReadAndNamesThePositionReached)
{
    // The second reply breaks off after 5000 of its bytes, so the reported position is 35000 +
    // 5000 = 40000 and no third request is made.
    s.config().replyFaults.push_back({.command = 0x09, .occurrence = 2, .cutAfter = 5000});
    EXPECT_NE(GetFPGABlk(s.sys, buffer.data(), 1, MemoryImageSize), 0);
    EXPECT_EQ(BlockRequests(s, before), (std::vector<int>{35000, 35000}));
    EXPECT_EQ(s.op.messages,
              (std::vector<ShownMessage>{{MessageKind::Plain, "Data rx timeout [GetFPGABlk] (at 40000)"}}));
    EXPECT_EQ(buffer[40000], 0) << "nothing written past the break";
}

class SramTest : public ::testing::Test {
protected:
    // The directory name carries the process id, so test processes running at once do not share a
    // dump directory; the destructor removes it and everything in it.
    SramTest() : dir(fs::temp_directory_path() / ("orvex-sram-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
        options.dumpDirectory = dir;
    }
    ~SramTest() override { fs::remove_all(dir); }

    // Each call builds a fresh SimSystem from config; the messages and the RAM size left in the
    // board's identity are copied out because the system is gone once Run returns.
    TestOutcome Run(const sim::BoardConfig& config)
    {
        SimSystem s(config);
        TestOutcome out = s.Run(TestSram, options);
        messages = s.op.messages;
        ramSizeAfter = s.config().identity.ramSizeKb;
        return out;
    }
    fs::path Dump() const { return dir / "testram1.bin"; }

    fs::path dir;
    TestOptions options;
    std::vector<ShownMessage> messages;
    uint16_t ramSizeAfter = 0;
};

sim::BoardConfig WithRamFaults(std::vector<sim::RamFault> faults)
{
    sim::BoardConfig config;
    config.ramFaults = std::move(faults);
    return config;
}

TEST_F(SramTest, CleanMemoryPasses)
{
    const TestOutcome out = Run({});
    EXPECT_EQ(out.result, "passed\r\n");
    EXPECT_EQ(out.verdict, Verdict::Passed);
    EXPECT_FALSE(fs::exists(Dump()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SramTest, TheTwoEndBytesAreNotCompared)
{
    // The third RamFault field picks the pass, as the error lines in these tests show: 0 means
    // both passes, 1 pass one, 2 pass two. Here the first and last bytes of the 0x20000 image are
    // wrong and the test still passes.
    const TestOutcome out = Run(WithRamFaults({{0x00000, 0x99, 0}, {0x1FFFF, 0x99, 0}}));
    EXPECT_EQ(out.result, "passed\r\n");
}

TEST_F(SramTest, PassOneErrorShowsOffsetByteAndOffsetLowByteAndSavesTheImage)
{
    const TestOutcome out = Run(WithRamFaults({{0x123, 0x55, 1}}));
    // The line gives the offset in five hex digits, then the byte read (0x55), then the byte
    // expected, which in pass one is the offset's low byte (0x23).
    EXPECT_EQ(out.result, "RAM error1 at 00123: 55 23\r\n");
    EXPECT_EQ(out.verdict, Verdict::Failed);
    EXPECT_EQ(out.status, 0);
    std::ifstream dump(Dump(), std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(dump), {}};
    ASSERT_EQ(image.size(), 0x20000u);
    EXPECT_EQ(image[0x123], 0x55);
    // The neighbouring byte holds its normal pattern, so the dump is the image as it was read.
    EXPECT_EQ(image[0x124], MemoryPatternOne(0x124));
}

TEST_F(SramTest, DumpReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    const fs::path elsewhere = dir / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    // Before the run the dump path is a link to another file; afterwards it is a regular
    // 0x20000-byte file, and the linked file still holds its four bytes.
    fs::create_symlink(elsewhere, Dump());
    Run(WithRamFaults({{0x123, 0x55, 1}}));
    EXPECT_FALSE(fs::is_symlink(Dump()));
    EXPECT_EQ(fs::file_size(Dump()), 0x20000u);
    EXPECT_EQ(fs::file_size(elsewhere), 4u);
}

TEST_F(SramTest, ErrorLinesStopAtSixInPassOneAndElevenInAll)
{
    std::vector<sim::RamFault> seven;
    for (uint32_t a = 0x100; a < 0x107; ++a)
        seven.push_back({a, 0xAA, 0});
    // Seven faults on both passes give six pass-one lines and five pass-two lines, eleven in all;
    // pass two expects the complement of the low byte, ~a & 0xFF.
    const TestOutcome both = Run(WithRamFaults(seven));
    std::string expected;
    for (uint32_t a = 0x100; a < 0x106; ++a)
        expected += Format("RAM error1 at %05X: AA %02X\r\n", a, a & 0xFF);
    for (uint32_t a = 0x100; a < 0x105; ++a)
        expected += Format("RAM error2 at %05X: AA %02X\r\n", a, ~a & 0xFF);
    EXPECT_EQ(both.result, expected);
    EXPECT_TRUE(fs::exists(Dump()));

    // The fixture's directory persists between runs within one test, so the first dump is removed
    // before checking that the second run leaves none.
    fs::remove(Dump());
    std::vector<sim::RamFault> passTwo;
    for (uint32_t a = 0x200; a < 0x20C; ++a)
        passTwo.push_back({a, 0xAA, 2});
    // Twelve pass-two faults give eleven lines, the cap for the whole test, and no dump because
    // pass one found nothing.
    const TestOutcome second = Run(WithRamFaults(passTwo));
    expected.clear();
    for (uint32_t a = 0x200; a < 0x20B; ++a)
        expected += Format("RAM error2 at %05X: AA %02X\r\n", a, ~a & 0xFF);
    EXPECT_EQ(second.result, expected);
    EXPECT_FALSE(fs::exists(Dump()));
}

TEST_F(SramTest, BrokenReadIsComparedAsItStandsOnAZeroedImage)
{
    sim::BoardConfig config;
    config.replyFaults.push_back({.command = 0x09, .occurrence = 1, .cutAfter = 1000});
    // The first reply breaks off after 1000 bytes and the rest of the image stays zero. The first
    // mismatch is therefore at 1000 = 0x3E8, read as 00 against an expected E8. Only that first
    // line, 28 characters, is checked.
    const TestOutcome out = Run(config);
    EXPECT_EQ(messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Data rx timeout [GetFPGABlk] (at 1000)"}}));
    EXPECT_EQ(out.result.substr(0, 28), "RAM error1 at 003E8: 00 E8\r\n");
    EXPECT_EQ(out.verdict, Verdict::Failed);
}

TEST_F(SramTest, LargerMemoryIsDetectedAndTheFirmwareToldWhenItCan)
{
    struct Case {
        const char* name;
        uint16_t firmware;
        uint16_t ramKb;
        const char* result;
        uint16_t ramAfter;
    };
    // In every row the 512Kb memory is reported and the test passes. Only firmware 0x0152 with a
    // 128Kb record gets the record raised to 512; 0x0151 keeps 128, and a board that already
    // records 512 gets no update text.
    const Case cases[] = {
        {"update", 0x0152, 128, " 512Kb detected!  Update ok. passed\r\n", 512},
        {"firmware too old", 0x0151, 128, " 512Kb detected! passed\r\n", 128},
        {"already known", 0x0152, 512, " 512Kb detected! passed\r\n", 512},
    };
    for (const Case& c : cases) {
        sim::BoardConfig config;
        config.ram512k = true;
        config.identity.firmwareVersion = c.firmware;
        config.identity.ramSizeKb = c.ramKb;
        const TestOutcome out = Run(config);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(out.verdict, Verdict::Passed) << c.name;
        EXPECT_EQ(ramSizeAfter, c.ramAfter) << c.name;
    }
}

TEST_F(SramTest, WrongCoreSignatureEndsTheTest)
{
    sim::BoardConfig config;
    config.ramCoreSignature = 0x53;
    // A core signature other than the expected one ends the test with this text, a Failed verdict
    // and status 0.
    const TestOutcome out = Run(config);
    EXPECT_EQ(out.result, "FPGA running eror");
    EXPECT_EQ(out.verdict, Verdict::Failed);
    EXPECT_EQ(out.status, 0);
}

} // namespace
} // namespace orvex::test
