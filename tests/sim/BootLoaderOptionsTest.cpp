/*
 * Checks that ParseBoardConfig turns a comma-separated option list into the boot-loader fault
 * settings. "none" becomes -1, hex values are accepted, and repeated block-ack entries each add a
 * block:value pair in order. Out-of-range or malformed values are refused with a non-empty error.
 */
#include <gtest/gtest.h>

#include "sim/BoardConfig.h"

namespace orvex::sim {
namespace {

TEST(BootLoaderOptions, SetTheUpdateFaults)
{
    std::string error;
    // block-ack appears twice and both entries are kept, in the order given.
    const std::optional<BoardConfig> config = ParseBoardConfig(
        "open-reply=none,noise-after=87,descriptor-noise=15,descriptor-reply=0x15,block-ack=2:7,"
        "block-ack=0:none,block-noise=1:63,final-reply=none,write-time=70000",
        error);
    ASSERT_TRUE(config) << error;
    const BootLoaderConfig& b = config->bootLoader;
    EXPECT_EQ(b.openReply, -1);
    EXPECT_EQ(b.noiseAfter, 87);
    EXPECT_EQ(b.descriptorNoise, 15);
    EXPECT_EQ(b.descriptorReply, 0x15);
    ASSERT_EQ(b.blockAcks.size(), 2u);
    EXPECT_EQ(b.blockAcks[0].block, 2);
    EXPECT_EQ(b.blockAcks[0].value, 7);
    EXPECT_EQ(b.blockAcks[1].block, 0);
    EXPECT_EQ(b.blockAcks[1].value, -1);
    EXPECT_EQ(b.noisyBlock, 1);
    EXPECT_EQ(b.noiseAt, 63);
    EXPECT_EQ(b.finalReply, -1);
    EXPECT_EQ(b.writeTimeUs, 70000u);
}

TEST(BootLoaderOptions, RefuseWhatTheBootLoaderCannotShow)
{
    // Each refused value borders an accepted one above: descriptor-noise 16 against 15 and
    // block-noise 1:64 against 1:63. The others are block-ack with no value or a non-numeric
    // block, a negative final-reply, and none for write-time.
    for (const char* options : {"open-reply=256", "noise-after=3", "descriptor-noise=16", "block-ack=2",
                                "block-ack=x:1", "block-noise=1:64", "final-reply=-1", "write-time=none"}) {
        std::string error;
        EXPECT_FALSE(ParseBoardConfig(options, error)) << options;
        EXPECT_FALSE(error.empty()) << options;
    }
}

} // namespace
} // namespace orvex::sim
