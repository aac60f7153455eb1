/*
 * Runs the built orvex-setup binary at ORVEX_SETUP_PATH as a child process with DISPLAY,
 * WAYLAND_DISPLAY and QT_QPA_PLATFORM removed. It checks that --help and --version still answer on
 * standard output with status 0. It also checks that a normal start fails with status 1 and
 * exactly one line on standard error.
 */
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    int status = -1;
    std::string output; // standard output or standard error, as asked
};

// Runs orvex-setup with no display of any kind.
Outcome RunWithoutDisplay(const std::string& args, bool standardError)
{
    // Redirection order matters: "2>&1 >/dev/null" points standard error at the pipe and then
    // discards standard output. The other form drops standard error and reads standard output.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                ORVEX_SETUP_PATH + "' " + args + (standardError ? " 2>&1 >/dev/null" : " 2>/dev/null");
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.output.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // A child ended by a signal reports 128 plus the signal number, as shells do. If popen fails,
    // status stays -1.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return outcome;
}

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay)
{
    const Outcome help = RunWithoutDisplay("--help", false);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: orvex-setup"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--board <URI>"), std::string::npos) << help.output;

    const Outcome version = RunWithoutDisplay("--version", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "orvex-setup 1.22\n");
}

TEST(ProgramOptions, WithoutADisplayOneLineAndStatusOne)
{
    const Outcome start = RunWithoutDisplay("--board sim", true);
    EXPECT_EQ(start.status, 1);
    EXPECT_EQ(start.output.rfind("orvex-setup: cannot open the display", 0), 0u) << start.output;
    EXPECT_EQ(start.output.find('\n'), start.output.size() - 1) << start.output;
}

} // namespace
