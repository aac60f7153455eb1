/*
 * Checks SettingsStore, which holds two candidate paths for the settings file: one beside the
 * program and one per user. ForProgram derives both from the program path and the XDG_CONFIG_HOME
 * and HOME variables, which ScopedEnv sets for one case and then restores. Load prefers the file
 * beside the program whenever it exists. Save tries the file beside the program first and, when
 * that folder cannot be written, the per-user file, creating its folders. On failure it reports
 * both the path it gave up on and the reason.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "app/SettingsStore.h"
#include "tests/app/LogicFixture.h"

namespace orvex::app {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv or unsetenv runs, because the pointer
    // getenv returns may not outlive the change. name_ keeps only the pointer, so the name must
    // outlive the object; the tests pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Restores the value seen at construction, or removes the variable if it had none.
    ~ScopedEnv()
    {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(SettingsStoreForProgram, PerUserFileFollowsTheConfigHome)
{
    struct Case {
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::string perUser;
    };
    // An absolute XDG_CONFIG_HOME is used as given. Unset, empty and relative values fall back to
    // HOME plus ".config", and with neither variable perUser is empty. besideProgram is checked in
    // every case and never depends on the environment.
    const Case cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/orvex-setup/orvex-setup.INI"},
        {std::nullopt, "/home/u", "/home/u/.config/orvex-setup/orvex-setup.INI"},
        {"", "/home/u", "/home/u/.config/orvex-setup/orvex-setup.INI"},
        {"relative/cfg", "/home/u", "/home/u/.config/orvex-setup/orvex-setup.INI"}, // only absolute ones count
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv home("HOME", c.home);
        const SettingsStore store = SettingsStore::ForProgram("/opt/orvex/orvex-setup");
        EXPECT_EQ(store.besideProgram, "/opt/orvex/orvex-setup.INI");
        EXPECT_EQ(store.perUser, c.perUser) << c.configHome.value_or("(unset)");
    }
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name depends only on the test, so leftovers from an earlier run are removed before
        // the folders are created.
        dir = std::filesystem::temp_directory_path() /
              (std::string("orvex-store-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "install");
        // Only the install folder exists; the per-user folder is left for a save to create.
        store = {(dir / "install" / "orvex-setup.INI").string(), (dir / "config" / "orvex-setup" / "orvex-setup.INI").string()};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    bool Save(const Settings& settings)
    {
        // Both out-values are cleared so each check sees only what this call reported.
        path.clear();
        reason.clear();
        return store.Save(settings, path, reason);
    }

    std::filesystem::path dir;
    SettingsStore store;
    std::string path;
    std::string reason;
};

TEST_F(SettingsStoreTest, TheFileBesideTheProgramWinsWhereverItExists)
{
    std::filesystem::create_directories(std::filesystem::path(store.perUser).parent_path());
    WriteBytes(store.perUser, "[OPTIONS]\nPORT=3\nMODE=0\n");
    EXPECT_EQ(store.Load().PortIndex, 3) << "only the per-user file exists";

    // The file beside the program holds only PORT, yet it wins over the complete per-user file.
    // The save then goes there and leaves the per-user file untouched.
    WriteBytes(store.besideProgram, "[OPTIONS]\nPORT=1\n");
    EXPECT_EQ(store.Load().PortIndex, 1);
    ASSERT_TRUE(Save({2, 0})) << reason;
    EXPECT_EQ(path, store.besideProgram);
    EXPECT_EQ(ReadBytes(store.besideProgram), "[OPTIONS]\nPORT=2\nMODE=0\n");
    EXPECT_EQ(ReadBytes(store.perUser), "[OPTIONS]\nPORT=3\nMODE=0\n");
}

TEST_F(SettingsStoreTest, AFirstSaveGoesBesideTheProgramWhenItsFolderCanBeWritten)
{
    // With neither file present, Load gives the defaults.
    EXPECT_EQ(store.Load().LinkMode, 1);
    ASSERT_TRUE(Save({}));
    EXPECT_EQ(path, store.besideProgram);
    EXPECT_FALSE(std::filesystem::exists(store.perUser));
}

TEST_F(SettingsStoreTest, AnInstallThatCannotBeWrittenKeepsTheSettingsPerUser)
{
    // A folder that cannot be written, as far as a save can tell (root may write anywhere).
    store.besideProgram = (dir / "read-only install" / "orvex-setup.INI").string();
    // The folder beside the program does not exist, so the save falls back to the per-user path
    // and creates config/orvex-setup on the way.
    ASSERT_TRUE(Save({2, 0})) << reason;
    EXPECT_EQ(path, store.perUser);
    EXPECT_EQ(ReadBytes(store.perUser), "[OPTIONS]\nPORT=2\nMODE=0\n");

    // The next start reads it back, and later saves keep going there.
    EXPECT_EQ(store.Load().PortIndex, 2);
    ASSERT_TRUE(Save({3, 1})) << reason;
    EXPECT_EQ(store.Load().PortIndex, 3);
}

TEST_F(SettingsStoreTest, ASaveThatFailsEverywhereNamesThePathAndTheReason)
{
    store.besideProgram = (dir / "read-only install" / "orvex-setup.INI").string();
    // A plain file named "config" stops the per-user folders from being created, so both targets
    // fail and path names the last one tried.
    WriteBytes(dir / "config", "a file where the folder should be");
    EXPECT_FALSE(Save({}));
    EXPECT_EQ(path, store.perUser);
    EXPECT_FALSE(reason.empty());

    // The file beside the program exists but is a folder: its save fails, and says so.
    store.besideProgram = (dir / "install").string();
    // Here path names the file beside the program, not the per-user one, so a failure there is
    // reported without trying the per-user file in its place.
    EXPECT_FALSE(Save({}));
    EXPECT_EQ(path, store.besideProgram);
    EXPECT_EQ(reason, "Is a directory");
}

} // namespace
} // namespace orvex::app
