/*
 * Checks ParseArguments on lists of arguments. --board takes its value from the next argument or
 * after "=", the last --board wins, and the board defaults to hw. --help, -? and --version set
 * their flags, and anything else fails with one error line ending in "(see --help)".
 */
#include "app/win32/Arguments.h"

#include <gtest/gtest.h>

namespace orvex::app::win32 {
namespace {

struct Accepted {
    std::vector<std::string> args;
    std::string board;
    bool help;
    bool version;
};

TEST(ArgumentsTest, AcceptsTheBoardAndTheInformationOptions)
{
    // Board values are passed through as given, so "sim:cut=1:5" and a tcp address with a port
    // keep every colon.
    const Accepted cases[] = {
        {{}, "hw", false, false},
        {{"--board", "sim"}, "sim", false, false},
        {{"--board=sim:cut=1:5"}, "sim:cut=1:5", false, false},
        {{"--board", "tcp:127.0.0.1:5025"}, "tcp:127.0.0.1:5025", false, false},
        {{"--board", "sim", "--board", "hw"}, "hw", false, false},
        {{"--help"}, "hw", true, false},
        {{"-?"}, "hw", true, false},
        {{"--version"}, "hw", false, true},
    };
    for (const Accepted& c : cases) {
        std::string error;
        const std::optional<Arguments> parsed = ParseArguments(c.args, error);
        // The error text is printed only when a case fails to parse.
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->board, c.board);
        EXPECT_EQ(parsed->help, c.help);
        EXPECT_EQ(parsed->version, c.version);
    }
}

TEST(ArgumentsTest, RefusesWhatItDoesNotKnowWithOneLine)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--board"}, "missing value after '--board' (see --help)"},
        {{"--board="}, "empty board after '--board' (see --help)"},
        {{"--port", "2"}, "unknown option '--port' (see --help)"},
        // A Windows-style option is a path like any other, and the program takes none.
        {{"/board"}, "unexpected argument '/board' (see --help)"},
        {{"C:\\orvexfw.bfw"}, "unexpected argument 'C:\\orvexfw.bfw' (see --help)"},
    };
    for (const auto& [args, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ParseArguments(args, error));
        EXPECT_EQ(error, expected);
    }
}

} // namespace
} // namespace orvex::app::win32
