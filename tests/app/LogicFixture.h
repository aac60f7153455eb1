// The window logic on the virtual board, with a fake view and its settings in a folder of
// its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

#include "app/MainWindowLogic.h"
#include "link/System.h"
#include "sim/Board.h"
#include "tests/app/FakeDesktopOperator.h"
#include "tests/app/FakeMainView.h"
#include "tests/support/FileSizeLimit.h"

namespace orvex::test {

// A file that is missing or cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is temporary, so it is flushed and closed before the statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

class LogicFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder, named after its suite and test, under the system temp
        // folder.
        dir = std::filesystem::temp_directory_path() /
              (std::string("orvex-logic-") + info->test_suite_name() + "-" + info->name());
        // Removing the folder first clears anything a failed earlier run left in it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = {settingsPath().string(), ""};
    }
    void TearDown() override
    {
        // The logic is destroyed first, while its settings folder still exists.
        logic.reset();
        std::filesystem::remove_all(dir);
    }

    // Builds the board and the logic; Start() is left to the test.
    void Make(const sim::BoardConfig& config = {})
    {
        // These are torn down in the reverse of build order, because the logic holds *sys and sys
        // holds *board.
        logic.reset();
        sys.reset();
        board = std::make_unique<sim::Board>(config);
        sys = std::make_unique<System>(*board, board->clock(), op);
        logic = std::make_unique<app::MainWindowLogic>(*sys, view, op, store);
    }
    void StartLogic(const sim::BoardConfig& config = {})
    {
        Make(config);
        ASSERT_TRUE(logic->Start());
    }

    std::filesystem::path settingsPath() const { return dir / "orvex-setup.INI"; }
    // Every byte the simulated controller has received so far. Tests compare sizes and indices
    // from before and after a command.
    const std::vector<uint8_t>& Wire() const { return board->controller().received(); }

    std::filesystem::path dir;
    app::SettingsStore store;
    FakeDesktopOperator op;
    FakeMainView view;
    std::unique_ptr<sim::Board> board;
    std::unique_ptr<System> sys;
    std::unique_ptr<app::MainWindowLogic> logic;
};

} // namespace orvex::test
