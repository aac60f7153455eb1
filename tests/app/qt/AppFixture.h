// A desktop program on the virtual board, with its settings file in a folder of its own.
#pragma once

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

#include "app/MainWindowLogic.h"
#include "app/qt/MainDialog.h"
#include "app/qt/SetupApp.h"
#include "link/System.h"
#include "sim/Board.h"
#include "tests/app/FakeDesktopOperator.h"

namespace orvex::test {

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("orvex-app-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        app.reset();
        std::filesystem::remove_all(dir);
    }

    // Builds the board and the application; Start() is left to the test.
    void MakeApp(const sim::BoardConfig& config = {})
    {
        app.reset();
        sys.reset();
        board = std::make_unique<sim::Board>(config);
        sys = std::make_unique<System>(*board, board->clock(), op);
        app = std::make_unique<app::SetupApp>(Store(), *sys, op);
    }
    void StartApp(const sim::BoardConfig& config = {})
    {
        MakeApp(config);
        ASSERT_TRUE(app->Start());
    }

    // The settings file beside a program in dir; no per-user file.
    app::SettingsStore Store() const { return {settingsPath().string(), ""}; }
    app::MainDialog& window() { return *app->mainDialog(); }
    std::filesystem::path settingsPath() const { return dir / "orvex-setup.INI"; }

    std::filesystem::path dir;
    FakeDesktopOperator op;
    std::unique_ptr<sim::Board> board;
    std::unique_ptr<System> sys;
    std::unique_ptr<app::SetupApp> app;
};

} // namespace orvex::test
