// orvex as a production test line runs it: exit statuses that never claim success on a
// failure, the report on every way out, and SIGINT/SIGTERM as "Stop!".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/cli/RunProgram.h"

namespace {

using nlohmann::json;
using orvex::test::ProgramRun;
using orvex::test::RunProgram;
namespace fs = std::filesystem;

// Reads the whole file as bytes. A missing file gives an empty string, which json::parse rejects
// with an exception, failing the test.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs orvex in a folder of its own, where reports and dumps land.
class TestLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's with a unique suffix and creates the folder, so each test
        // gets a fresh one.
        char dirTemplate[] = "/tmp/orvex-line-XXXXXX";
        dir = mkdtemp(dirTemplate);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun Orvex(const std::string& args) const
    {
        // cd runs first, so relative report names such as report.json land in the test's folder,
        // where Report reads them.
        return RunProgram("cd " + dir.string() + " && " + ORVEX_BIN + " " + args);
    }
    // Parses a report from the folder; a missing or malformed file makes json::parse throw, which
    // fails the test.
    json Report(const std::string& name = "report.json") const { return json::parse(Slurp(dir / name)); }

    fs::path dir;
};

TEST_F(TestLine, InfoFailsWhenTheControllerCouldNotBeRead)
{
    // Every board that leaves the identity unread or start-up unhappy must exit 1, and the
    // report's exitStatus must match the process status in each case.
    const struct {
        const char* board;
        int status;
    } cases[] = {
        {"sim", 0},
        {"sim:serial-status=1", 1},
        {"sim:crc-status=1", 1},
        {"sim:cut=28:3", 1},
        {"sim:boot", 1},
        {"sim:echo-wrong=0", 1}, // the identity reads, but start-up said "Hardware not detected!"
        {"sim:silent", 1},
        {"sim --port 2", 1},     // "Selected port not detected!"
    };
    for (const auto& c : cases) {
        const ProgramRun run = Orvex(std::string("--board ") + c.board + " info --json report.json");
        EXPECT_EQ(run.status, c.status) << c.board << ": " << run.err;
        EXPECT_EQ(Report()["exitStatus"], c.status) << c.board;
    }
    // The report left after the loop is the last case's, --port 2, so its connection reads "port
    // not found".
    const json report = Report();
    EXPECT_EQ(report["startup"]["connection"], "port not found");
}

TEST_F(TestLine, TheReportRecordsTheIdentityAsRead)
{
    // A CRC status byte of 7 fails info with status 1, yet the values as read stay in the report,
    // with the status and an error text beside them.
    ASSERT_EQ(Orvex("--board sim:crc-status=7 info --json report.json").status, 1);
    const json controller = Report()["controller"];
    EXPECT_EQ(controller["bootVersion"], "1.05");
    EXPECT_EQ(controller["firmwareVersion"], "1.52");
    EXPECT_EQ(controller["ramSizeKb"], 128);
    EXPECT_EQ(controller["serialNumber"]["value"], "4F52-5658-0001-0203-1020-3040-5060-7080");
    EXPECT_EQ(controller["serialNumber"]["error"], nullptr);
    EXPECT_EQ(controller["crc"]["value"], "1234 - 5678 - ABCD");
    EXPECT_EQ(controller["crc"]["status"], 7);
    EXPECT_EQ(controller["crc"]["error"], "status byte 7");

    // test and update read them for the report too, without a word in the log; where they
    // cannot or may not, the report says why not.
    const struct {
        const char* args;
        const char* connection;
        const char* notRead; // nullptr: read
    } cases[] = {
        {"--board sim test 2", "detected", nullptr},
        {"--board sim update missing.bfw", "detected", "firmware file refused"},
        {"--board sim:silent test 2", "not detected", "controller not detected"},
        {"--board sim:boot test 2", "boot mode", "controller in boot mode"},
        {"--board sim:boot update missing.bfw", "boot mode", "firmware file refused"}, // checked first
    };
    for (const auto& c : cases) {
        const ProgramRun run = Orvex(std::string(c.args) + " --json report.json");
        // For these commands the serial number stays out of the log; only the report carries it.
        EXPECT_EQ(run.out.find("Serial"), std::string::npos) << c.args;
        const json report = Report();
        EXPECT_EQ(report["startup"]["connection"], c.connection) << c.args;
        const json& read = report["controller"];
        // Where not read, both fields carry the same reason and leave value and status null.
        if (c.notRead) {
            for (const char* field : {"serialNumber", "crc"}) {
                EXPECT_EQ(read[field]["error"], c.notRead) << c.args;
                EXPECT_EQ(read[field]["value"], nullptr) << c.args;
                EXPECT_EQ(read[field]["status"], nullptr) << c.args;
            }
        } else {
            EXPECT_EQ(read["serialNumber"]["error"], nullptr) << c.args;
            EXPECT_EQ(read["serialNumber"]["value"], "4F52-5658-0001-0203-1020-3040-5060-7080") << c.args;
            EXPECT_EQ(read["crc"]["value"], "1234 - 5678 - ABCD") << c.args;
        }
    }
}

TEST_F(TestLine, LostOutputIsAFailure)
{
    // /dev/full takes opens but fails every write with ENOSPC, so lost output must end with status
    // 1 and a named destination, not pass in silence.
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"--board sim test all >/dev/full", "orvex: cannot write the log to standard output: No space left on device\n"},
        {"--board sim info --json - >/dev/full", "orvex: cannot write the report to standard output: No space left on device\n"},
        {"--board sim info --json no-such-dir/r.json", "orvex: cannot write the report to no-such-dir/r.json: "},
        {"--board sim test 2 --junit no-such-dir/r.xml", "orvex: cannot write the JUnit report to no-such-dir/r.xml: "},
        {"test --list >/dev/full", "orvex: cannot write the log to standard output: No space left on device\n"},
        {"--version >/dev/full", "orvex: cannot write to standard output: No space left on device\n"},
    };
    // The file cases stop the expected text at the colon, leaving the system's reason unchecked.
    for (const auto& c : cases) {
        const ProgramRun run = Orvex(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << ": " << run.err;
    }
}

TEST_F(TestLine, JsonToStandardOutputMovesTheLogToStandardError)
{
    // "--json -" sends the report to stdout, so the log moves to stderr and stdout stays valid
    // JSON.
    const ProgramRun run = Orvex("--board sim test 4 6 --json -");
    EXPECT_EQ(run.status, 0);
    const json report = json::parse(run.out);
    EXPECT_EQ(report["schema"], "orvex-report/1");
    ASSERT_EQ(report["tests"].size(), 2u);
    // LPT Rx's value is the same 499995 its log line prints; PWM's entry has no value key at all.
    EXPECT_EQ(report["tests"][0]["value"], 499995);
    EXPECT_EQ(report["tests"][0]["unit"], "bytes/s");
    EXPECT_FALSE(report["tests"][1].contains("value")) << "PWM measures nothing";
    EXPECT_EQ(run.err, "LPT Rx test: Speed 499995. passed\nPWM test: ok\n");
}

TEST_F(TestLine, ReportFileNamesAreChecked)
{
    // An empty name, JUnit to stdout, and --json with test --list or make-bfw are refused as usage
    // errors, with nothing on stdout.
    for (const char* args : {"--board sim info --json ''", "--board sim test 2 --junit ''", "--board sim test 2 --junit -",
                             "test --list --json r.json", "make-bfw x.bfw --version 1.00 --json r.json"}) {
        const ProgramRun run = Orvex(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_TRUE(run.err.starts_with("orvex: ")) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
}

// The default tolerance passes 1.000028 but fails 2.000028, 0.000032 and 1.030028, so it lies
// below about 3 percent. 5 percent passes 1.030028, 150 passes 2.000028, and the option works
// before or after "test".
TEST_F(TestLine, TimerFailsOutsideItsToleranceButPrintsItsFigure)
{
    const struct {
        const char* args;
        const char* log;
        int status;
        double value;
    } cases[] = {
        {"--board sim test Timer", "Timer test: 1.000028\n", 0, 1.000028},
        {"--board sim:timer-unit=2000 test Timer", "Timer test: 2.000028\n", 1, 2.000028},
        {"--board sim:timer-unit=0 test Timer", "Timer test: 0.000032\n", 1, 0.000032},
        {"--board sim:timer-unit=1030 test Timer", "Timer test: 1.030028\n", 1, 1.030028},
        {"--board sim:timer-unit=1030 --timer-tolerance 5 test Timer", "Timer test: 1.030028\n", 0, 1.030028},
        {"--board sim:timer-unit=2000 test Timer --timer-tolerance=150", "Timer test: 2.000028\n", 0, 2.000028},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Orvex(std::string(c.args) + " --json report.json");
        EXPECT_EQ(run.status, c.status) << c.args;
        // The figure is printed the same whether the test passes or fails; only the status and the
        // verdict change.
        EXPECT_EQ(run.out, c.log) << c.args;
        const json timer = Report()["tests"][0];
        EXPECT_NEAR(timer["value"].get<double>(), c.value, 1e-6) << c.args;
        EXPECT_EQ(timer["unit"], "ratio");
        EXPECT_EQ(timer["verdict"], c.status == 0 ? "passed" : "failed") << c.args;
        // Each timer entry repeats the tolerance used, equal to the report's top-level
        // timerTolerancePercent.
        EXPECT_EQ(timer["tolerancePercent"].get<double>(), Report()["timerTolerancePercent"].get<double>());
    }
}

// A refused socket, an unknown board and a missing firmware file each still end with a JSON
// report: passed false and the start-up fields filled.
TEST_F(TestLine, EveryPathWritesItsReport)
{
    const struct {
        const char* args;
        int status;
        const char* failure; // startup.failure, or "" for none
        bool portAccess;
        const char* connection;
    } cases[] = {
        {"--board unix:/nonexistent/orvex.sock info", 1,
         "Error load hardware driver!: cannot connect to unix:/nonexistent/orvex.sock: No such file or directory", false,
         "not opened"},
        {"--board floppy test all --junit report.xml", 2,
         "unknown board 'floppy' (use hw, ppdev, direct, sim[:OPTIONS], tcp:HOST:PORT or unix:PATH)", false,
         "not opened"},
        {"--board sim:silent update nothing.bfw", 1, "", true, "not detected"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Orvex(std::string(c.args) + " --json report.json");
        EXPECT_EQ(run.status, c.status) << c.args;
        const json report = Report();
        EXPECT_EQ(report["exitStatus"], c.status) << c.args;
        EXPECT_EQ(report["passed"], false);
        EXPECT_EQ(report["startup"]["portAccess"], c.portAccess) << c.args;
        EXPECT_EQ(report["startup"]["connection"], c.connection) << c.args;
        // An empty failure text in the table means the report must hold null there, not an empty
        // string.
        if (*c.failure)
            EXPECT_EQ(report["startup"]["failure"], c.failure) << c.args;
        else
            EXPECT_EQ(report["startup"]["failure"], nullptr) << c.args;
    }
    // No board, so every test requested is an error of the suite: a dashboard shows red.
    const std::string junit = Slurp(dir / "report.xml");
    // The second case asked for all tests. With the board unknown, all 10 become errors of type
    // "not run", none are failures, and the message carries the start-up reason.
    EXPECT_NE(junit.find("tests=\"10\" failures=\"0\" errors=\"10\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("<error type=\"not run\" message=\"not run: unknown board"), std::string::npos) << junit;
    // update's report names the file and why it could not be used.
    const json update = Report()["update"];
    EXPECT_EQ(update["file"], "nothing.bfw");
    EXPECT_EQ(update["result"], "not started");
    EXPECT_EQ(update["fileError"], "No such file or directory");
}

TEST_F(TestLine, FileNameThatIsNotUtf8StillGivesAReport)
{
    // The shell's printf puts the byte \377 in the name, which is not valid UTF-8. The report
    // shows it as U+FFFD so the JSON stays valid, and status 1 comes from the missing file.
    const ProgramRun run = Orvex("--board sim update \"$(printf 'x\\377.bfw')\" --json report.json");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Report()["update"]["file"], "x\uFFFD.bfw");
}

TEST_F(TestLine, JunitHasOneCasePerTestAndFailuresAsFailureElements)
{
    // Two tests, one failing: the suite counts 2 and 1, the serial number is a suite property, and
    // the failed case holds both a failure element and its system-out.
    const ProgramRun run = Orvex("--board sim:generator-changes=10 test 4 Generator --junit report.xml");
    EXPECT_EQ(run.status, 1);
    const std::string xml = Slurp(dir / "report.xml");
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"orvex\" tests=\"2\" "
                                "failures=\"1\" errors=\"0\" skipped=\"0\" time=\""))
        << xml;
    EXPECT_NE(xml.find("    <property name=\"serialNumber\" value=\"4F52-5658-0001-0203-1020-3040-5060-7080\"/>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<testcase classname=\"orvex\" name=\"LPT Rx\" time=\""), std::string::npos);
    EXPECT_NE(xml.find("    <system-out>Speed 499995. passed\n</system-out>\n  </testcase>\n"), std::string::npos);
    EXPECT_NE(xml.find("    <failure type=\"failed\" message=\"error 10\">error 10\n</failure>\n"
                       "    <system-out>error 10\n</system-out>\n  </testcase>\n</testsuite>\n"),
              std::string::npos)
        << xml;
}

TEST_F(TestLine, ListVersionAndUnknownCommand)
{
    // Runs with no --board option and lists the numbered tests, 2 to 11, one per line.
    ProgramRun run = Orvex("test --list");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "2 LPT port\n3 LPT Tx\n4 LPT Rx\n5 Timer\n6 PWM\n7 Serial port\n8 Generator\n9 Pullup\n"
                       "10 I/O ports\n11 SRAM\n");

    run = Orvex("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("orvex ") + ORVEX_VERSION + "\n");

    run = Orvex("--board sim frobnicate");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvex: unknown command 'frobnicate' (see orvex --help)\n");

    // A socket path too long for a socket address is a usage error, not refused port access.
    run = Orvex("--board unix:/" + std::string(120, 'a') + " info");
    EXPECT_EQ(run.status, 2);
    // sun_path is 108 bytes, so 107 bytes of path leave room for the terminating zero.
    EXPECT_NE(run.err.find("at most 107 bytes"), std::string::npos) << run.err;
}

// orvex started in the background, with its output in files, for signals to reach it mid-run.
class Background {
public:
    // sh -c with exec, so pid_ is orvex's own pid and signals reach it rather than a shell in
    // between; out and err go to files in dir.
    Background(const fs::path& dir, const std::string& args) : out_(dir / "out"), err_(dir / "err")
    {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string line = "cd " + dir.string() + " && exec " + ORVEX_BIN + " " + args + " >" + out_.string() +
                                     " 2>" + err_.string() + " </dev/null";
            execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
            _exit(127);
        }
    }
    ~Background()
    {
        // Only a child still running (WNOHANG gives 0) is killed and reaped. Once Wait has reaped
        // it, pid_ is -1 and nothing is done.
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Waits until the log shows text (false after 60 s).
    bool WaitForLog(const std::string& text) const
    {
        // 6000 polls 10 ms apart, about 60 s, rereading the whole out file each time.
        for (int i = 0; i < 6000; ++i) {
            if (Slurp(out_).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status, or -1 when the program has not ended within the time given.
    int Wait(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int raw = 0;
        while (waitpid(pid_, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        // Death by a signal is given as 128 plus its number, as the shell does: SIGINT (2) gives
        // 130 and SIGTERM (15) gives 143.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    std::string Out() const { return Slurp(out_); }
    std::string Err() const { return Slurp(err_); }

private:
    fs::path out_;
    fs::path err_;
    pid_t pid_ = -1;
};

TEST_F(TestLine, SignalStopsAllTestsCuttingTheRunningTestShort)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        // Files from the previous signal's round are removed, so the checks read only this run's
        // output and reports.
        for (const char* name : {"out", "err", "report.json", "report.xml"})
            fs::remove(dir / name);
        // A slow timer: "Timer" runs for a while, and the signal comes in the middle of it.
        Background orvex(dir, "--board sim:timer-unit=20000 test all --json report.json --junit report.xml");
        ASSERT_TRUE(orvex.WaitForLog("Timer test: "));
        orvex.Signal(signal);
        // 128 plus the signal, whether orvex exits with that code or is ended by the signal
        // itself.
        EXPECT_EQ(orvex.Wait(std::chrono::seconds(60)), 128 + signal);
        // "Timer" was cut short; "\r\nStop" took the place of its result, and nothing followed.
        EXPECT_TRUE(orvex.Out().ends_with("Timer test: \nStop")) << orvex.Out();
        const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_EQ(orvex.Err(), "orvex: stopped by " + name + "\n");
        const json report = Report();
        EXPECT_EQ(report["stopped"], true);
        EXPECT_EQ(report["signal"], name);
        EXPECT_EQ(report["exitStatus"], 128 + signal);
        ASSERT_EQ(report["tests"].size(), 3u) << "the cut test has no result";
        const std::string junit = Slurp(dir / "report.xml");
        // Of the 10 tests, LPT port, LPT Tx and LPT Rx finished; Timer and the six after it are
        // the 7 errors.
        EXPECT_NE(junit.find("errors=\"7\""), std::string::npos) << junit;
        EXPECT_NE(junit.find("message=\"not run: stopped by " + name + "\""), std::string::npos) << junit;
    }
}

TEST_F(TestLine, SignalStopsAListOfTestsInTheRunningTest)
{
    // Test 2 comes again after Timer. The stop must end the list inside Timer, so the second test
    // 2 never runs and only the first has a result.
    Background orvex(dir, "--board sim:timer-unit=20000 test 2 Timer 2 --json report.json");
    ASSERT_TRUE(orvex.WaitForLog("Timer test: "));
    orvex.Signal(SIGINT);
    EXPECT_EQ(orvex.Wait(std::chrono::seconds(60)), 130);
    EXPECT_TRUE(orvex.Out().starts_with("LPT port test: Speed 1000000\nTimer test: ")) << orvex.Out();
    EXPECT_EQ(Report()["tests"].size(), 1u) << "the cut test has no result";
    EXPECT_EQ(Report()["stopped"], true);
}

// A board that takes the connection and never answers keeps orvex in the kernel, waiting for
// a socket read that would last the board socket's 5 s: the signal ends that wait.
TEST_F(TestLine, SignalEndsAWaitInsideTheKernel)
{
    const fs::path socketPath = dir / "mute.sock";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy leaves the last byte of the zeroed address as the path's terminating zero.
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0); // the connection waits in the backlog, unanswered

    Background orvex(dir, "--board unix:" + socketPath.string() + " info");
    // Half a second for orvex to connect and block in its read before the signal comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto signalled = std::chrono::steady_clock::now();
    orvex.Signal(SIGTERM);
    EXPECT_EQ(orvex.Wait(std::chrono::seconds(30)), 143);
    // Two seconds is well below the socket's 5 s read limit, so a pass shows the signal ended the
    // wait, not the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2))
        << "the wait in the kernel went on after the signal";
    EXPECT_TRUE(orvex.Err().ends_with("orvex: stopped by SIGTERM\n")) << orvex.Err();
    close(listener);
}

TEST_F(TestLine, SecondSignalEndsAtOnce)
{
    // This "Timer" would take many minutes.
    Background orvex(dir, "--board sim:timer-unit=5000000 test all --json report.json");
    ASSERT_TRUE(orvex.WaitForLog("Timer test: "));
    // The first signal ends the run within milliseconds: the second comes before that. The
    // two may be taken in either order; whichever comes second ends the process with its number.
    orvex.Signal(SIGINT);
    orvex.Signal(SIGTERM);
    const int status = orvex.Wait(std::chrono::seconds(30));
    EXPECT_TRUE(status == 130 || status == 143) << status;
    // With a second signal the process ends at once, so no report is written, unlike a single
    // stop.
    EXPECT_FALSE(fs::exists(dir / "report.json")) << "ended at once, with no report";
}

} // namespace
