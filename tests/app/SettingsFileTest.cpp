/*
 * Checks how the settings file is named, read and rewritten, and how IniText looks up values.
 * SettingsFilePath turns a program path into its settings path, LoadSettings falls back to PORT 0
 * and MODE 1 for anything absent or unreadable, and SaveSettings rewrites only those two keys of
 * the OPTIONS section. Saves must report the system's error text, refuse files that are not
 * regular files, and leave the old file unchanged when the write cannot finish. The fixture gives
 * each test its own folder under the temporary directory and deletes it afterwards.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

#include "app/IniText.h"
#include "app/SettingsFile.h"
#include "tests/app/LogicFixture.h"

namespace orvex::app {
namespace {

TEST(SettingsFilePath, CutsAtTheExtensionOfTheLastComponentOnly)
{
    // Dots in folder names never start an extension: only the last component is cut, and only at
    // its last dot, so "my.prog.exe" keeps "my.prog" and a name with no dot simply gets ".INI"
    // appended.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Tools\\prog.exe", "D:\\Tools\\prog.INI"},
        {"D:\\my.dir\\prog", "D:\\my.dir\\prog.INI"},
        {"D:\\a.b\\tool", "D:\\a.b\\tool.INI"},
        {"/opt/orvex.d/orvex-setup", "/opt/orvex.d/orvex-setup.INI"},
        {"/usr/bin/orvex-setup.bin", "/usr/bin/orvex-setup.INI"},
        {"/usr/bin/my.prog.exe", "/usr/bin/my.prog.INI"},
        {"C:prog.exe", "C:prog.INI"},
        {".hidden", ".hidden.INI"}, // the first character is never examined
    };
    for (const auto& [program, settings] : cases)
        EXPECT_EQ(SettingsFilePath(program), settings) << program;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the random seed and the test name, so different tests and
        // differently seeded runs do not share a settings file.
        dir = std::filesystem::temp_directory_path() /
              ("orvex-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "orvex-setup.INI").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Binary mode writes the bytes exactly as given, so the CRLF cases reach the file unchanged.
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(SettingsFileTest, FirstRunUsesDefaultsAndWritesTheSection)
{
    // SetUp creates only the folder, so no file exists yet and both values must be the defaults.
    const Settings s = LoadSettings(path);
    EXPECT_EQ(s.PortIndex, 0);
    EXPECT_EQ(s.LinkMode, 1);
    std::string error;
    ASSERT_TRUE(SaveSettings(path, s, error)) << error;
    // A save into a missing file writes the whole section with LF line ends.
    EXPECT_EQ(Read(), "[OPTIONS]\nPORT=0\nMODE=1\n");
}

TEST_F(SettingsFileTest, ReadsValuesWithDefaultsForWhatIsMissingOrBroken)
{
    struct Case {
        const char* file;
        int port;
        int mode;
    };
    // Section and key names match whatever their case, spaces around "=" are dropped, and a
    // negative number is accepted. A PORT under another section, keys before any section, text
    // that is not a number, an empty value and a number beyond int range all leave that key at its
    // default while the other key is still read.
    const Case cases[] = {
        {"[OPTIONS]\nPORT=1\n", 1, 1},
        {"[OPTIONS]\r\nPORT=2\r\nMODE=0\r\n", 2, 0},
        {"[options]\nport = 3\nMode=-1\n", 3, -1},
        {"[OTHER]\nPORT=5\n[OPTIONS]\nMODE=0\n", 0, 0},
        {"[OPTIONS]\nPORT=abc\nMODE=\n", 0, 1},
        {"[OPTIONS]\nPORT=99999999999\n", 0, 1},
        {"PORT=3\nMODE=0\n", 0, 1},                  // no section
        {"\xff\xfe garbage [ = ] \n\n", 0, 1},
    };
    for (const Case& c : cases) {
        Write(c.file);
        const Settings s = LoadSettings(path);
        EXPECT_EQ(s.PortIndex, c.port) << c.file;
        EXPECT_EQ(s.LinkMode, c.mode) << c.file;
    }
}

TEST_F(SettingsFileTest, SavingKeepsEveryOtherLineAsItWas)
{
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        // Values replaced in place, whatever the case of the names; comments and other sections kept.
        {"; ours\r\n[Other]\r\nKEY=x\r\n\r\n[options]\r\nmode = 0\r\nPort=7\r\n",
         "; ours\r\n[Other]\r\nKEY=x\r\n\r\n[options]\r\nmode = 1\r\nPort=2\r\n"},
        // Missing keys added at the end of the section, PORT then MODE, before the blank line.
        {"[OPTIONS]\nX=1\n\n[NEXT]\nA=b\n", "[OPTIONS]\nX=1\nPORT=2\nMODE=1\n\n[NEXT]\nA=b\n"},
        // Missing section appended in the file's own line ends; a last line without one gets one.
        {"[NEXT]\r\nA=b", "[NEXT]\r\nA=b\r\n[OPTIONS]\r\nPORT=2\r\nMODE=1\r\n"},
        {"[OPTIONS]", "[OPTIONS]\nPORT=2\nMODE=1\n"},
    };
    for (const Case& c : cases) {
        Write(c.before);
        std::string error;
        // Every case saves PortIndex 2 and LinkMode 1 over a different existing file.
        ASSERT_TRUE(SaveSettings(path, {2, 1}, error)) << error;
        EXPECT_EQ(Read(), c.after) << c.before;
    }
}

TEST_F(SettingsFileTest, SaveReportsAFileThatCannotBeWritten)
{
    std::string error;
    EXPECT_FALSE(SaveSettings((dir / "missing" / "x.INI").string(), {}, error));
    // The error is the system's message text for a missing folder.
    EXPECT_EQ(error, "No such file or directory");
}

TEST_F(SettingsFileTest, WhatIsNotARegularFileGivesTheDefaultsWithoutBeingRead)
{
    const auto fifo = dir / "fifo.INI";
    // A FIFO, a folder and the endless /dev/zero must each give the defaults; the test only
    // returns if LoadSettings checks the file type before reading, since opening a FIFO for
    // reading blocks until a writer appears.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& p : {dir, fifo, std::filesystem::path("/dev/zero")}) {
        const Settings s = LoadSettings(p.string());
        EXPECT_EQ(s.PortIndex, 0) << p;
        EXPECT_EQ(s.LinkMode, 1) << p;
    }
    // Nor is it replaced by a save: its other content would be lost.
    std::string error;
    EXPECT_FALSE(SaveSettings(fifo.string(), {}, error));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(SettingsFileTest, AFullDiskLeavesTheOldFileWhole)
{
    const std::string before = "[OTHER]\n" + std::string(2000, 'k') + "=1\n[OPTIONS]\nPORT=1\nMODE=0\n";
    Write(before);
    std::string error;
    {
        // The existing file, over 2000 bytes long, must survive the failed save while fullDisk is
        // in scope.
        test::FileSizeLimit fullDisk(1024);
        EXPECT_FALSE(SaveSettings(path, {3, 1}, error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(), before);
    // Exactly one entry may remain in the folder: the settings file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
}

TEST(IniText, ValueIgnoresCommentsAndKeysOfOtherSections)
{
    // A line starting with ";" is not a key, and "PORT = 4 " yields "4" with its spaces trimmed.
    // Lookups ignore case, and give nullopt for a missing section or a key missing from a section
    // that exists.
    const IniText ini("[A]\n;PORT=9\nPORT = 4 \n[B]\nPORT=5\n");
    EXPECT_EQ(ini.Value("a", "port"), "4");
    EXPECT_EQ(ini.Value("B", "PORT"), "5");
    EXPECT_EQ(ini.Value("C", "PORT"), std::nullopt);
    EXPECT_EQ(ini.Value("A", "MODE"), std::nullopt);
}

} // namespace
} // namespace orvex::app
