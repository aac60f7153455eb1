// The orvex command line end to end, on the virtual board and through the board socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/cli/RunProgram.h"

using orvex::test::ProgramRun;
using orvex::test::RunProgram;

namespace {

// Paths of the two programs under test. Each is pasted unquoted at the front of a shell line, so
// it must read as a single word to the shell.
const std::string Orvex = ORVEX_BIN;
const std::string OrvexBoard = ORVEX_BOARD_BIN;

// The exact standard output of info for a healthy controller, compared whole. The board server's
// default controller must give the same text, so any change to info's format shows up here.
const std::string HealthyInfo = "Boot Version:1.05\n"
                                "Firmware Version: 1.52\n"
                                "RAM size: 128Kb\n"
                                "MCU speed: 16000000\n"
                                "FPGA speed: 40000000\n"
                                "Serial 4F52-5658-0001-0203-1020-3040-5060-7080\n"
                                "CRC = 1234 - 5678 - ABCD\n";

// Joins args to the program path with a single space and runs the line through /bin/sh, so quotes
// and redirections in args are read by the shell.
ProgramRun Orvex_(const std::string& args)
{
    return RunProgram(Orvex + " " + args);
}

TEST(OrvexCli, InfoOnTheVirtualBoardInBothModes)
{
    // The empty string checks the default mode; "--mode=bidir" checks that the equals form gives
    // the same result as the spaced one.
    for (const char* mode : {"", "--mode epp", "--mode bidir", "--mode=bidir"}) {
        SCOPED_TRACE(mode);
        const ProgramRun run = Orvex_(std::string("--board sim ") + mode + " info");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, HealthyInfo);
        EXPECT_EQ(run.err, "");
    }
}

TEST(OrvexCli, OptionsMayFollowTheCommand)
{
    // Global options placed after the subcommand must still be taken.
    const ProgramRun run = Orvex_("info --board sim --mode bidir");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, HealthyInfo);
}

TEST(OrvexCli, UsageErrorsGiveOneLineAndStatusTwo)
{
    // Each line is a different usage error: no command, an unknown command or option, a bad mode,
    // a port the parser rejects, an unknown board kind, a malformed tcp address and an unknown sim
    // option.
    for (const char* args : {"--board sim", "--board sim frobnicate", "--bogus info", "--board sim --mode ecp info",
                             "--board sim --port 9 info", "--board sim --port x info", "--board floppy info",
                             "--board tcp:nohostport info", "--board sim:nonsense=1 info"}) {
        SCOPED_TRACE(args);
        const ProgramRun run = Orvex_(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 matches only at the start. The next check needs the first newline
        // to be the last character, so the message is exactly one line; an empty err would fail
        // the prefix check.
        EXPECT_EQ(run.err.rfind("orvex: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(OrvexCli, RefusedPortAccessEndsWithStatusOneAndSaysWhy)
{
    // A TCP port with no listener, a socket in a missing folder, and hw, which the test expects
    // the machine running it to refuse.
    for (const char* board : {"tcp:127.0.0.1:1", "unix:/nonexistent/orvex.sock", "hw"}) {
        SCOPED_TRACE(board);
        const ProgramRun run = Orvex_(std::string("--board ") + board + " info");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // find rather than equality: the desktop program's message must appear along with orvex's
        // own prefixed line, but the details are left free.
        EXPECT_NE(run.err.find("error: Error load hardware driver!\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("orvex: "), std::string::npos) << run.err;
    }
}

TEST(OrvexCli, SilentControllerShowsTheClearedRecord)
{
    // A controller that never answers: info still prints its record with the values left when
    // nothing was read, warns, and exits 1.
    const ProgramRun run = Orvex_("--board sim:silent info");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "warning: Hardware not detected!\n");
    EXPECT_EQ(run.out, "Boot Version:0.00\n"
                       "Firmware Version: 0.00\n"
                       "RAM size: 0Kb\n"
                       "MCU speed: 1\n"
                       "FPGA speed: 0\n"
                       "Serial Not Read\n"
                       "err!!! CRC Not Read!\n");
}

TEST(OrvexCli, PortsListsTheDetectedPorts)
{
    // The virtual board has a single port, so the list has a single line.
    const ProgramRun run = Orvex_("--board sim ports");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "LPT1 (0378H)\n");
}

TEST(OrvexCli, AbsentPortIsReported)
{
    // Port 2 passes the parser but is absent on the virtual board, so this is reported at run
    // time, not as a usage error.
    const ProgramRun run = Orvex_("--board sim --port 2 info");
    EXPECT_NE(run.err.find("error: Selected port not detected!\n"), std::string::npos) << run.err;
}

// Runs the board program as a child listening on uri for the object's lifetime, with its output
// discarded, and stops it with SIGTERM on destruction.
class BoardServer {
public:
    explicit BoardServer(const std::string& uri, const std::string& options = "")
    {
        std::string cmd = OrvexBoard + " --listen " + uri;
        if (!options.empty())
            cmd += " --board-config " + options;
        // "exec" inside the shell line makes sh replace itself with the board program, so pid_ is
        // the server's own pid and SIGTERM reaches it directly.
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", ("exec " + cmd + " >/dev/null 2>&1").c_str(), nullptr);
            // _exit in the child skips the parent's atexit handlers and copied stdio buffers; 127
            // is the shell's code for a command that could not run.
            _exit(127);
        }
    }
    ~BoardServer()
    {
        // Reaped after the signal, so no zombie is left and the listener is gone before the next
        // test starts its own.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

// Retries while the freshly started server is not listening yet.
ProgramRun InfoOver(const std::string& board, const std::string& extra = "")
{
    ProgramRun run;
    for (int attempt = 0; attempt < 100; ++attempt) {
        run = Orvex_("--board " + board + " " + extra + " info");
        // Only the refused-connection failure is retried; success or any other error returns at
        // once. 100 tries 50 ms apart give the server about 5 s to start listening.
        if (run.status != 1 || run.err.find("Error load hardware driver") == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return run;
}

TEST(OrvexCli, InfoThroughTheBoardSocket)
{
    // The pid in the socket name keeps runs of this test in parallel processes off each other's
    // file.
    const std::string sock = "/tmp/orvex-cli-test-" + std::to_string(getpid()) + ".sock";
    {
        BoardServer server("unix:" + sock);
        for (const char* mode : {"--mode epp", "--mode bidir"}) {
            const ProgramRun run = InfoOver("unix:" + sock, mode);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, HealthyInfo);
        }
        // Traced on the system's clock, which the program owns beside the board.
        const std::string trace = ::testing::TempDir() + "cli-socket-trace-" + std::to_string(getpid()) + ".vcd";
        // A trace file over 1000 bytes is taken as showing the run was traced through the socket
        // as well.
        const ProgramRun traced = InfoOver("unix:" + sock, "--trace " + trace);
        EXPECT_EQ(traced.status, 0) << traced.err;
        EXPECT_EQ(traced.out, HealthyInfo);
        EXPECT_GT(std::filesystem::file_size(trace), 1000u);
        std::filesystem::remove(trace);
    }
    // Removed only after the server's scope has ended, as the socket file may stay behind once the
    // server is stopped.
    std::filesystem::remove(sock);

    // A TCP port from the pid, in 20000 to 39999; for example, pid 45123 gives 20000 + 5123 =
    // 25123.
    const std::string port = std::to_string(20000 + getpid() % 20000);
    // The boot option starts this server's controller in boot mode, so info warns and reports
    // firmware 0.00.
    BoardServer server("tcp:127.0.0.1:" + port, "boot");
    const ProgramRun run = InfoOver("tcp:127.0.0.1:" + port);
    EXPECT_NE(run.err.find("error: Warning!\nOrvex controller run in BOOT mode!\nRepair firmware, please!\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Firmware Version: 0.00\n"), std::string::npos);
}

TEST(OrvexCli, DroppedBoardConnectionEndsWithoutHanging)
{
    const std::string sock = "/tmp/orvex-drop-test-" + std::to_string(getpid()) + ".sock";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf cuts the path to fit sun_path and always ends it with a zero.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    // Accepts one connection and closes it at once, so orvex loses the board during start-up. The
    // test passes only if orvex then ends, with a nonzero status and its own error line.
    std::thread dropper([listener] {
        const int conn = accept(listener, nullptr, nullptr);
        close(conn);
    });
    const ProgramRun run = Orvex_("--board unix:" + sock + " info");
    dropper.join();
    close(listener);
    std::filesystem::remove(sock);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("orvex: "), std::string::npos) << run.err;
}

TEST(OrvexCli, TraceIsAWaveformFileAndAnUnwritableOneAUsageError)
{
    // googletest's TempDir ends with a separator, so the name is appended directly.
    const std::string path = ::testing::TempDir() + "cli-trace-" + std::to_string(getpid()) + ".vcd";
    const ProgramRun run = Orvex_("--board sim --mode bidir --trace " + path + " info");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, HealthyInfo);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The file must begin with a $version line naming orvex and declare the 8-bit data bus as a
    // wire, as a VCD file does.
    EXPECT_EQ(text.rfind("$version orvex ", 0), 0u);
    EXPECT_NE(text.find("$var wire 8 , D [7:0] $end"), std::string::npos);
    std::filesystem::remove(path);

    // A trace path that cannot be opened is a usage error, exit 2, with the system's reason in the
    // message.
    const ProgramRun refused = Orvex_("--board sim --trace /nonexistent/dir/x.vcd info");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "orvex: cannot write the trace /nonexistent/dir/x.vcd: No such file or directory\n");
    // A zero timeout is refused as a usage error too.
    EXPECT_EQ(Orvex_("--board sim --timeout 0 info").status, 2);
}

} // namespace
