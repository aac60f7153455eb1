/*
 * Checks ReadRegularFile and WriteFileReplacing in a fresh folder per process under the temp
 * directory. Reading succeeds only for a regular file within the size limit; otherwise it sets an
 * error text and leaves the output untouched. Replacing writes a temporary that is renamed over
 * the target, keeping the target's permissions and replacing a symlink itself rather than its
 * target, while devices and FIFOs are written into directly. A failure reports the step it stopped
 * at, Open or Write, and leaves no temporary behind.
 */
#include "base/FileIo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace orvex;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs of the suite apart, and anything left by an earlier
        // run with the same id is removed first.
        dir = fs::temp_directory_path() / ("orvex-fileio-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t EntriesInDir()
    {
        // Counts the entries in dir, so a leftover temporary shows up as one entry too many.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(FileIoTest, ReadsARegularFileWhole)
{
    // Given an explicit length so the embedded NUL byte is kept. The limit of 3 equals the size,
    // so a file exactly at the limit is accepted.
    std::ofstream(dir / "f", std::ios::binary) << std::string("a\0b", 3);
    std::string bytes, error;
    ASSERT_TRUE(ReadRegularFile((dir / "f").string(), 3, bytes, error)) << error;
    EXPECT_EQ(bytes, std::string("a\0b", 3));
}

TEST_F(FileIoTest, RefusesWhatIsNotAFileOfBoundedSize)
{
    std::ofstream(dir / "big") << "1234";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {dir, "Is a directory"},
        {dir / "fifo", "not a regular file"}, // must return, not wait for a writer
        {"/dev/zero", "not a regular file"},
        {dir / "big", "larger than 3 bytes"},
        {dir / "missing", "No such file or directory"},
    };
    // The reasons are the system's error texts where there is an errno, or else the function's own
    // wording.
    for (const auto& c : cases) {
        // bytes starts as "kept" to show that a failed read does not touch it.
        std::string bytes = "kept", error;
        EXPECT_FALSE(ReadRegularFile(c.path.string(), 3, bytes, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        EXPECT_EQ(bytes, "kept");
    }
}

TEST_F(FileIoTest, ReplacingWriteLeavesNoTemporaryAndKeepsPermissions)
{
    const fs::path f = dir / "settings";
    std::ofstream(f) << "old contents that are longer";
    // rw-r----- differs from the usual default, so only a kept mode passes the check below.
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(f.string(), "new", error)) << error;
    EXPECT_EQ(Slurp(f), "new");
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the settings file remains, so no temporary was left beside it.
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileIoTest, ReplacingWriteReplacesASymlinkRatherThanItsTarget)
{
    std::ofstream(dir / "target") << "precious";
    fs::create_symlink(dir / "target", dir / "dump.bin");
    std::string error;
    ASSERT_TRUE(WriteFileReplacing((dir / "dump.bin").string(), "dump", error)) << error;
    EXPECT_EQ(Slurp(dir / "target"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir / "dump.bin"));
    EXPECT_EQ(Slurp(dir / "dump.bin"), "dump");
}

TEST_F(FileIoTest, ADeviceIsWrittenIntoNotReplaced)
{
    std::string error;
    EXPECT_TRUE(WriteFileReplacing("/dev/null", "report", error)) << error;
    EXPECT_FALSE(WriteFileReplacing("/dev/full", "report", error));
    EXPECT_EQ(error, "No space left on device");
    for (const char* device : {"/dev/null", "/dev/full"})
        EXPECT_TRUE(fs::is_character_file(device)) << device;

    // A symlink to a FIFO leads to the FIFO, which a reader empties.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo", dir / "link");
    std::string read;
    std::thread reader([&] { read = Slurp(dir / "fifo"); });
    // Retried every 5 ms, up to 1000 times, until the write succeeds once the reader has opened
    // the FIFO.
    for (int i = 0; i < 1000 && !WriteFileReplacing((dir / "link").string(), "piped", error); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // until the reader has opened it
    reader.join();
    EXPECT_EQ(read, "piped");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST_F(FileIoTest, AFailedWriteLeavesWhatWasThereAndNoTemporary)
{
    // Renaming a file over a non-empty folder fails after the new contents were written.
    fs::create_directories(dir / "busy" / "inside");
    std::string error;
    // step starts at Open, so the check shows the call moved it on to Write.
    WriteStep step = WriteStep::Open;
    EXPECT_FALSE(WriteFileReplacing((dir / "busy").string(), "x", error, &step));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(step, WriteStep::Write);
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
    EXPECT_EQ(EntriesInDir(), 1u);

    std::ofstream(dir / "plain") << "a file, not a folder";
    const struct {
        fs::path path;
        const char* error;
        WriteStep step;
    } cases[] = {
        {dir / "no-such-folder" / "f", "No such file or directory", WriteStep::Open},
        {dir / "plain" / "f", "Not a directory", WriteStep::Open},
        {"/dev/full", "No space left on device", WriteStep::Write},
    };
    for (const auto& c : cases) {
        // Preset to the opposite of the expected step, so a call that left step unchanged would
        // fail the check.
        step = c.step == WriteStep::Open ? WriteStep::Write : WriteStep::Open;
        EXPECT_FALSE(WriteFileReplacing(c.path.string(), "x", error, &step)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(step, c.step) << c.path;
    }
    // Two entries, busy and plain: no temporary is left from any failed attempt.
    EXPECT_EQ(EntriesInDir(), 2u);
}

} // namespace
