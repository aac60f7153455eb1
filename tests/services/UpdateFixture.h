// A firmware update against the virtual board: a connected system, a firmware file on disk,
// and what the board received from the host once the connection was open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include "link/PortConnection.h"
#include "link/System.h"
#include "services/FirmwareFile.h"
#include "services/FirmwareUpdate.h"
#include "sim/Board.h"
#include "sim/MakeFirmwareFile.h"
#include "tests/services/RecordingProgress.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {

inline void PrintTo(const ShownMessage& m, std::ostream* os)
{
    *os << static_cast<int>(m.kind) << ":\"" << m.text << '"';
}

class UpdateFixture : public ::testing::Test {
protected:
    static constexpr uint16_t NewVersion = 0x0160;

    void TearDown() override { std::filesystem::remove(path); }

    // Image byte i is 3 + 5i (low 8 bits), so that every block differs.
    static std::vector<uint8_t> Image(size_t length)
    {
        std::vector<uint8_t> image(length);
        for (size_t i = 0; i < length; ++i)
            image[i] = static_cast<uint8_t>(3 + 5 * i);
        return image;
    }

    void WriteFile(const std::vector<uint8_t>& bytes)
    {
        fileBytes = bytes;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    void WriteFirmware(size_t codeLength, uint16_t version = NewVersion)
    {
        image = Image(codeLength);
        WriteFile(*sim::MakeFirmwareFile(version, image));
    }

    // The board on the recording clock: its replies fall due as the host sleeps.
    void Connect(int mode = LinkModeEpp)
    {
        board = std::make_unique<sim::Board>(config, clock);
        sys = std::make_unique<System>(*board, clock, op);
        ASSERT_EQ(InitPortAccess(*sys), 0);
        OpenPortConnection(*sys, 0, mode);
        op.messages.clear();
        clock.sleeps.clear();
        mark = board->controller().received().size();
    }

    UpdateResult Run() { return UpdateFirmware(*sys, op, progress, path.string()); }

    std::vector<uint8_t> Wire() const
    {
        const auto& received = board->controller().received();
        return {received.begin() + static_cast<std::ptrdiff_t>(mark), received.end()};
    }

    // What the host sends up to the block count, for the file written last.
    std::vector<uint8_t> Opening() const
    {
        const uint8_t commands[] = {0, 0, 0, 3, 70, 87, 85, 52};
        std::vector<uint8_t> wire(std::size(commands) + 16);
        std::copy(std::begin(commands), std::end(commands), wire.begin());
        std::copy_n(fileBytes.begin() + HeaderUpdateDescriptor, 16, wire.begin() + std::size(commands));
        return wire;
    }

    static std::filesystem::path TestFile()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".bfw";
        std::replace(name.begin(), name.end(), '/', '_');
        return std::filesystem::path(::testing::TempDir()) / name;
    }

    std::filesystem::path path = TestFile();
    std::vector<uint8_t> fileBytes;
    std::vector<uint8_t> image;
    sim::BoardConfig config;
    FakeClock clock;
    FakeOperator op;
    RecordingProgress progress;
    std::unique_ptr<sim::Board> board;
    std::unique_ptr<System> sys;
    size_t mark = 0;
};

} // namespace orvex::test
