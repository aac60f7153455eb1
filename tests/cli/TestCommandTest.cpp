// `orvex test` end to end on the virtual board: the log text, the exit status and the report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/cli/RunProgram.h"

namespace {

using orvex::test::ProgramRun;
using orvex::test::RunProgram;
namespace fs = std::filesystem;

// Runs orvex in a folder of its own, where "SRAM" may leave its dump.
class TestCommandTest : public ::testing::Test {
protected:
    // One folder per process id, created here and removed with its contents afterwards, so the
    // dump and the reports land where the test reads them.
    TestCommandTest() : dir(fs::temp_directory_path() / ("orvex-test-cmd-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
    }
    ~TestCommandTest() override { fs::remove_all(dir); }

    ProgramRun Orvex(const std::string& args)
    {
        // cd runs before orvex, and the folder is single-quoted, so relative names such as
        // report.json and testram1.bin resolve inside it.
        return RunProgram("cd '" + dir.string() + "' && " + ORVEX_BIN + " " + args);
    }

    fs::path dir;
};

TEST_F(TestCommandTest, AllTestsLogsAsTheWindowDoesAndPasses)
{
    for (const char* mode : {"epp", "bidir"}) {
        SCOPED_TRACE(mode);
        const ProgramRun run = Orvex(std::string("--board sim --mode ") + mode + " test all");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const bool epp = std::string(mode) == "epp";
        const std::string rate = epp ? "500000" : "142857";
        const std::string rxRate = epp ? "499995" : "142857"; // EPP turns the data lines before the run
        // Only the start of the log up to the Timer line and its end from PWM are compared
        // exactly; the lines between are left unchecked.
        EXPECT_EQ(run.out.substr(0, run.out.find("Timer")), "Start tests...\n"
                                                             "LPT port test: Speed 1000000\n"
                                                             "LPT Tx test: Speed " + rate + "\n"
                                                             "LPT Rx test: Speed " + rxRate + ". passed\n");
        EXPECT_TRUE(run.out.ends_with("PWM test: ok\n"
                                      "Serial port test: ok\n"
                                      "Generator test: passed\n"
                                      "Pullup test: ok\n"
                                      "I/O ports test: passed\n"
                                      "SRAM test: passed\n"))
            << run.out;
    }
}

TEST_F(TestCommandTest, TestsByNameOrNumberRunOneAfterTheOther)
{
    // Names may be quoted or in another case ("pwm" for PWM), and numbers work too. 4 is LPT Rx,
    // so it runs twice, in the order given.
    const ProgramRun run = Orvex("--board sim test \"LPT Rx\" 4 pwm");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "LPT Rx test: Speed 499995. passed\n"
                       "LPT Rx test: Speed 499995. passed\n"
                       "PWM test: ok\n");
}

TEST_F(TestCommandTest, UnknownTestIsAUsageError)
{
    // 1 and 12 lie just outside the numbered tests 2 to 11, "all" may not be combined with others,
    // and a bare "test" names nothing.
    for (const char* args : {"test Bogus", "test 1", "test 12", "test all 4", "test"}) {
        SCOPED_TRACE(args);
        const ProgramRun run = Orvex(std::string("--board sim ") + args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("orvex: ")) << run.err;
    }
}

TEST_F(TestCommandTest, FailedTestGivesStatusOneAndTheReportSaysWhich)
{
    // generator-changes=10 makes Generator report error 10. Pullup still runs after it, so one
    // failure does not stop a list of tests, but the exit status is 1.
    const ProgramRun run = Orvex("--board sim:generator-changes=10 test 8 Pullup --json report.json");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Generator test: error 10\nPullup test: ok\n");

    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["passed"], false);
    ASSERT_EQ(report["tests"].size(), 2u);
    const nlohmann::json& generator = report["tests"][0];
    EXPECT_EQ(generator["number"], 8);
    EXPECT_EQ(generator["name"], "Generator");
    EXPECT_EQ(generator["verdict"], "failed");
    // The report keeps the result with its CRLF line end, while the log prints it with a plain
    // newline.
    EXPECT_EQ(generator["result"], "error 10\r\n");
    EXPECT_GT(generator["seconds"].get<double>(), 0.0);
    EXPECT_EQ(report["tests"][1]["verdict"], "passed");
}

TEST_F(TestCommandTest, PullupCoreFailureEndsAllTests)
{
    // The second core block of the run is the one "Pullup" sends.
    const ProgramRun run = Orvex("--board sim:corrupt=5:0:0x12@2 test all --json report.json");
    EXPECT_EQ(run.status, 1);
    // The log ends at "Pullup test: " with no result, and the report has exactly eight entries, 2
    // to 9. The run stops there, so I/O ports and SRAM never run.
    EXPECT_TRUE(run.out.ends_with("Generator test: passed\nPullup test: ")) << run.out;
    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["tests"].size(), 8u);
    EXPECT_EQ(report["tests"][7]["result"], "Error send core\r\n");
}

TEST_F(TestCommandTest, BrokenMemoryReadShowsItsBoxAndLeavesTheDump)
{
    // The read breaks at 1000, which the warning gives in decimal and the log as 003E8. The dump
    // is still written at full size: 0x20000 bytes, the 128 KB of RAM.
    const ProgramRun run = Orvex("--board sim:cut=9:1000@1 test SRAM");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "warning: Data rx timeout [GetFPGABlk] (at 1000)\n");
    EXPECT_TRUE(run.out.starts_with("SRAM test: RAM error1 at 003E8: 00 E8\n")) << run.out;
    EXPECT_EQ(fs::file_size(dir / "testram1.bin"), 0x20000u);
}

} // namespace
