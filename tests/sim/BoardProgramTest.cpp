// orvex-board as a process: it serves over its socket, stops cleanly on SIGTERM and refuses
// bad options with the usage status.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/Version.h"
#include "port/socket/SocketBackend.h"
#include "tests/sim/RegisterHost.h"

namespace orvex::sim {
namespace {

// stderr goes to errPath; stdout to the same file.
pid_t Start(std::vector<std::string> args, const std::string& errPath = "/dev/null")
{
    // posix_spawn wants the program path as argv[0] and a null-terminated array of mutable char
    // pointers. Those pointers point into args, so args must outlive the call.
    args.insert(args.begin(), ORVEX_BOARD_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // fd 2 is opened on errPath, truncated, with mode 0600. dup2 then copies it onto fd 1, so
    // stdout and stderr land in one file in the order written.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid = -1;
    // A failed spawn leaves pid -1, which callers catch with ASSERT_GT.
    if (posix_spawn(&pid, ORVEX_BOARD_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    // Waits for the child to end; a failed wait or an end by signal gives -1, so a test expecting
    // 0 or 2 fails.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(BoardProgram, ServesUntilTerminated)
{
    // The pid in the name keeps concurrent runs from sharing a socket path.
    const std::string path = ::testing::TempDir() + "program" + std::to_string(getpid()) + ".sock";
    const pid_t pid = Start({"--listen", "unix:" + path, "--board-config", "firmware-version=0x0777"});
    ASSERT_GT(pid, 0);

    SocketBackend backend("unix:" + path);
    ParallelPortList ports;
    bool ready = false;
    // The program needs a moment to start listening.
    for (int i = 0; i < 500 && !backend.OpenIoAccess(ports, ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ready) << backend.RefusalReason();
    test::RegisterHost host(backend);
    host.Ecr(0x80);
    host.EppSend(1);
    // Only the first 4 bytes are fetched: 0x05, 0x01, then firmware-version 0x0777 low byte first.
    const std::vector<int> info = host.EppReceiveAll(4);
    EXPECT_EQ(info, (std::vector<int>{0x05, 0x01, 0x77, 0x07}));

    // A client still connected does not delay the end.
    const auto start = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    backend.CloseIoAccess(ready);
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "the socket file is removed";
}

TEST(BoardProgram, BadOptionsAreAUsageError)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--listen", "tcp:127.0.0.1:0", "--board-config", "bogus"},
             {"--listen", "tcp:127.0.0.1:0", "--frobnicate"},
             {"--listen", "tcp::0"},
             {"--listen", "tcp:0.0.0.0:0"},
             {"--listen", "tcp:127.0.0.1:0", "--max-clients", "0"},
             {"--listen", "tcp:127.0.0.1:0", "--idle-timeout", "soon"},
         }) {
        const pid_t pid = Start(args);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitStatus(pid), 2) << testing::PrintToString(args);
    }
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    // Reads the whole file; a file not yet there gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BoardProgram, AnAddressOthersCanReachNeedsAllowRemoteAndIsWarnedOf)
{
    const std::string log = ::testing::TempDir() + "remote" + std::to_string(getpid()) + ".log";
    const pid_t pid = Start({"--listen", "tcp:0.0.0.0:0", "--allow-remote"}, log);
    ASSERT_GT(pid, 0);
    // The warning comes before the signals are taken over: wait for the line that follows it.
    for (int i = 0; i < 500 && ReadText(log).find("orvex-board: listening on") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // SIGTERM goes out once the listening line appears, or after about 5 seconds of polling
    // without it.
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitStatus(pid), 0);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("orvex-board: warning: listening on an address other machines can reach"), std::string::npos)
        << text;
    // The listening line names the address, with the port the system picked after the last colon.
    EXPECT_NE(text.find("orvex-board: listening on tcp:0.0.0.0:"), std::string::npos) << text;
    std::remove(log.c_str());
}

TEST(BoardProgram, VersionIsTheProgramVersion)
{
    const std::string log = ::testing::TempDir() + "version" + std::to_string(getpid()) + ".log";
    const pid_t pid = Start({"--version"}, log);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitStatus(pid), 0);
    // --version prints exactly the version and a newline, then exits 0.
    EXPECT_EQ(ReadText(log), std::string(ProgramVersion) + "\n");
    std::remove(log.c_str());
}

} // namespace
} // namespace orvex::sim
