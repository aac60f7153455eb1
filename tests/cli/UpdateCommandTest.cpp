// orvex update and orvex make-bfw end to end, on the virtual board.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/cli/RunProgram.h"

using orvex::test::ProgramRun;
using orvex::test::RunProgram;

namespace {

namespace fs = std::filesystem;

const std::string Orvex = ORVEX_BIN;
const std::string DemoFile = ORVEX_DEMO_BFW;

// Reads the whole file as raw bytes, so the image comparisons see every byte unchanged; a file
// that cannot be opened yields an empty string.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class UpdateCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dirTemplate[] = "/tmp/orvex-update-XXXXXX";
        // mkdtemp fills in the XXXXXX of the buffer in place and returns that same buffer, which
        // is copied into dir before the buffer goes out of scope.
        dir = mkdtemp(dirTemplate);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs orvex in the test's own folder; a run that would block or read forever is cut off
    // (status 124) rather than hanging the test.
    ProgramRun Run(const std::string& args) const
    {
        // Because the command first changes into dir, relative file names in args resolve inside
        // the test's folder, while Orvex and DemoFile must be reachable from there too.
        return RunProgram("cd " + dir.string() + " && timeout 60 " + Orvex + " " + args);
    }

    fs::path dir;
};

TEST_F(UpdateCommand, DemoFileUpdatesTheVirtualBoard)
{
    // With --yes the confirmation question is answered for the run; the question and the
    // completion notice both go to stderr, and stdout stays empty.
    const ProgramRun run = Run("--board sim update " + DemoFile + " --yes");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "question: Update Firmware?\nwarning: Update complete\n");
}

TEST_F(UpdateCommand, CancelledQuestionIsNotACompletedUpdate)
{
    // Without --yes nothing confirms the question, so the run stops after asking it and exits 1
    // without the completion line.
    const ProgramRun run = Run("--board sim update " + DemoFile);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "question: Update Firmware?\n");
}

TEST_F(UpdateCommand, FileDefaultsToOrvexfwInTheCurrentFolder)
{
    // With no file argument the program looks for orvexfw.bfw in the current folder, which is the
    // empty test folder, so the first run fails with the system's missing-file text.
    ProgramRun run = Run("--board sim update --yes");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error: Error open file\norvex: orvexfw.bfw: No such file or directory\n");

    // Putting the demo image under the default name makes the same command line succeed.
    fs::copy_file(DemoFile, dir / "orvexfw.bfw");
    run = Run("--board sim update --yes");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "question: Update Firmware?\nwarning: Update complete\n");
}

TEST_F(UpdateCommand, BoardFaultsShowTheirBoxesAndFail)
{
    // The demo has 6976 code bytes in 109 blocks, 64 bytes each, so 192 code bytes make 3 blocks
    // starting at 0, 64 and 128.
    ASSERT_EQ(Run("make-bfw small.bfw --version 2.00 --code-length 192").status, 0);
    const struct {
        const char* options;
        const char* err;
    } cases[] = {
        {"open-reply=66", "question: Update Firmware?\nerror: Command error 1-42H\n"},
        // The board took the descriptor and erased its firmware; the image never arrived whole.
        {"block-ack=2:7", "question: Update Firmware?\nerror: Update error 07 at 128\nerror: Update Error 01!\n"
                          "orvex: firmware now 0.00\n"},
        {"final-reply=none", "question: Update Firmware?\nerror: Update Error FFFFFFFF!\norvex: firmware now 0.00\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(std::string("--board sim:") + c.options + " update small.bfw --yes");
        EXPECT_EQ(run.status, 1) << c.options;
        EXPECT_EQ(run.err, c.err) << c.options;
    }
}

TEST_F(UpdateCommand, FirmwareThatDidNotTakeIsAFailure)
{
    // The header says 2.00; the descriptor, which this board installs, says 1.60.
    ASSERT_EQ(Run("make-bfw odd.bfw --version 1.60 --code-length 128").status, 0);
    std::fstream file(dir / "odd.bfw", std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(31);
    file.write("\x00\x02", 2);
    file.close();

    // The exit status is 1 even though the board reports completion, because the version read back
    // afterwards (1.60) differs from the file's header version (2.00).
    const ProgramRun run = Run("--board sim update odd.bfw --yes --json report.json");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "question: Update Firmware?\nwarning: Update complete\norvex: firmware now 1.60\n");
    const std::string report = Slurp(dir / "report.json");
    // Each field is searched for as a substring, so the order and the other contents of the report
    // are not checked.
    for (const char* field : {"\"fileVersion\": \"2.00\"", "\"blocks\": 2", "\"blocksSent\": 2",
                              "\"result\": \"completed\"", "\"finalVersion\": \"1.60\"", "\"exitStatus\": 1"})
        EXPECT_NE(report.find(field), std::string::npos) << field << " in " << report;
}

TEST_F(UpdateCommand, OnlyARegularFileIsRead)
{
    // Each case is a path that exists but is not an ordinary file; only the folder gets the
    // system's own error text, while the FIFO and /dev/zero both get "not a regular file".
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const struct {
        const char* file;
        const char* err;
    } cases[] = {
        {"fifo", "error: Error open file\norvex: fifo: not a regular file\n"},
        {"folder", "error: Error open file\norvex: folder: Is a directory\n"},
        {"/dev/zero", "error: Error open file\norvex: /dev/zero: not a regular file\n"},
    };
    for (const auto& c : cases) {
        // A FIFO without a writer would block a reader that waits for one.
        const ProgramRun run = Run(std::string("--board sim update ") + c.file + " --yes");
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, c.err) << c.file;
    }
}

TEST_F(UpdateCommand, MakeBfwReproducesTheDemoFile)
{
    // Without --code-length the tool fills the maximum of 109 blocks of 64 bytes, which is 6976
    // bytes, and the output must match the demo file byte for byte.
    const ProgramRun run = Run("make-bfw demo.bfw --version 1.60");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("orvex: demo.bfw: version 1.60, 6976 code bytes in 109 blocks\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(Slurp(dir / "demo.bfw"), Slurp(DemoFile));
}

TEST_F(UpdateCommand, MakeBfwRefusals)
{
    // 6977 bytes is one more than the 6976 that 109 blocks of 64 bytes can hold.
    std::ofstream(dir / "big.bin", std::ios::binary) << std::string(6977, 'x');
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        const char* args;
        int status;
    } cases[] = {
        {"make-bfw out.bfw --version 1.60 --image fifo", 1},
        {"make-bfw out.bfw --version 1.60 --image /dev/zero", 1},
        {"make-bfw out.bfw --version 1.60 --image .", 1},
        {"make-bfw out.bfw", 2},                                   // no version
        {"make-bfw out.bfw --version 1.6", 2},                     // minor needs two digits
        {"make-bfw out.bfw --version 1.60 --code-length 6977", 2}, // over 109 blocks
        {"make-bfw out.bfw --version 1.60 --image big.bin", 1},
        {"make-bfw out.bfw --version 1.60 --image missing.bin", 1},
        {"make-bfw no-such-dir/out.bfw --version 1.60", 1},
    };
    // Usage errors such as a missing or malformed version or a code length that is too large exit
    // 2, while input and output file errors exit 1.
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        // rfind at position 0 only matches at the very start, so this checks that stderr begins
        // with the program's prefix.
        EXPECT_EQ(run.err.rfind("orvex: ", 0), 0u) << c.args << ": " << run.err;
    }
    // No refusal may leave an output file behind, even one that fails only after the image has
    // been read.
    EXPECT_FALSE(fs::exists(dir / "out.bfw"));
}

} // namespace
