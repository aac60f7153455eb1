/*
 * Checks ParseRelayConfig on one well-formed pair of strings and on each kind of refused word.
 */
#include <gtest/gtest.h>

#include "tests/kernel/RelayConfig.h"

namespace orvex::kernel {
namespace {

TEST(RelayConfig, BoardsAndDrops)
{
    std::string error;
    // Spaces before, between and after the words are skipped. The tcp URI keeps its own colons,
    // since only '=' splits a word.
    const auto devices = ParseRelayConfig(" /run/a=unix:/run/a.sock  /run/b=tcp:127.0.0.1:7000 ", "/run/b=250", error);
    ASSERT_TRUE(devices) << error;
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_EQ((*devices)[0].path, "/run/a");
    EXPECT_EQ((*devices)[0].uri, "unix:/run/a.sock");
    // /run/a has no drop word, so it keeps the default -1 and is never dropped.
    EXPECT_EQ((*devices)[0].dropAfter, -1);
    EXPECT_EQ((*devices)[1].uri, "tcp:127.0.0.1:7000");
    EXPECT_EQ((*devices)[1].dropAfter, 250);
}

TEST(RelayConfig, MalformedPairsAreRefusedWithTheWord)
{
    const struct {
        const char* boards;
        const char* drops;
        const char* reason;
    } cases[] = {
        {"/run/a", "", "\"/run/a\" is not PATH=URI"},
        {"=unix:/x", "", "\"=unix:/x\" is not PATH=URI"},
        {"/run/a=unix:/x", "/run/a=0", "\"/run/a=0\" is not PATH=N"},
        {"/run/a=unix:/x", "/run/a=12x", "\"/run/a=12x\" is not PATH=N"},
        {"/run/a=unix:/x", "/run/b=5", "/run/b has no board"},
    };
    // Each case checks only that the reason appears somewhere inside error, so the variable-name
    // prefix of the message is left unchecked.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRelayConfig(c.boards, c.drops, error)) << c.boards << " " << c.drops;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace orvex::kernel
