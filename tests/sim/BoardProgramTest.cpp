// orvex-board as a process: it serves over its socket, stops cleanly on SIGTERM and refuses
// bad options with the usage status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "port/socket/SocketBackend.h"
#include "tests/sim/RegisterHost.h"

namespace orvex::sim {
namespace {

pid_t Start(std::vector<std::string> args)
{
    args.insert(args.begin(), ORVEX_BOARD_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, ORVEX_BOARD_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(BoardProgram, ServesUntilTerminated)
{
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
    const std::vector<int> info = host.EppReceiveAll(4);
    EXPECT_EQ(info, (std::vector<int>{0x05, 0x01, 0x77, 0x07}));
    backend.CloseIoAccess(ready);

    kill(pid, SIGTERM);
    EXPECT_EQ(ExitStatus(pid), 0);
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "the socket file is removed";
}

TEST(BoardProgram, BadOptionsAreAUsageError)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--listen", "tcp:127.0.0.1:0", "--board-config", "bogus"},
             {"--listen", "tcp:127.0.0.1:0", "--frobnicate"},
         }) {
        const pid_t pid = Start(args);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitStatus(pid), 2) << testing::PrintToString(args);
    }
}

} // namespace
} // namespace orvex::sim
