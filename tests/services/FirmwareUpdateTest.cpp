/*
 * Drives UpdateFirmware end to end against the virtual board through UpdateFixture. Each test
 * writes a firmware file, connects, runs, and then checks five things: the result, the bytes the
 * board received after connecting, the clock's sleeps, the operator's message boxes and the
 * progress record. A good run sends the opening commands and descriptor, then the block count,
 * every 65-byte record, a closing 0, and the 1 of the closing ReadInfo. Refusals and file problems
 * send nothing and make no progress window. A refused start cuts the wire at a fixed byte. A
 * failed block or final reply still sends every record and ends Failed.
 */
#include "tests/services/UpdateFixture.h"

namespace orvex {
namespace {

using test::ShownMessage;
using test::UpdateFixture;

// ShownMessage values compare by both kind and text, so a question and a plain box with the same
// words differ.
const ShownMessage AskUpdate{MessageKind::Question, "Update Firmware?"};
const ShownMessage Complete{MessageKind::Plain, "Update complete"};

// Builds an error-kind box, so the tables below list only the text.
ShownMessage Error(const char* text)
{
    return {MessageKind::Error, text};
}

// The parameter is the link mode passed to Connect.
class FirmwareUpdate : public UpdateFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FirmwareUpdate, GoodUpdateFollowsTheWireSummary)
{
    // 130 code bytes make three records; the last holds image bytes 128 and 129, then padding.
    WriteFirmware(130); // three blocks, the last one short
    Connect(GetParam());

    EXPECT_EQ(Run(), UpdateResult::Completed);

    // The expected wire is the 24 opening bytes (8 commands, 16 descriptor bytes), the count 3,
    // the 195 payload bytes exactly as filed, then 0 and 1.
    std::vector<uint8_t> expected = Opening();
    expected.push_back(3);
    expected.insert(expected.end(), fileBytes.begin() + FirmwareHeaderSize, fileBytes.end());
    expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(Wire(), expected);
    // One 5 is slept per block. The 30, 1, 60 group opens and closes the run; the failed-block
    // test below shows it again after each failed block.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{30, 1, 60, 100, 10, 5, 5, 5, 10, 30, 1, 60}));
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskUpdate, Complete}));

    // The bar runs from 0 to the stated payload length, 195, in steps of 1. It moves at each
    // payload offset that is a multiple of 8.
    EXPECT_EQ(progress.range, (std::vector<int>{0, 195, 1}));
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Update Firmware"});
    EXPECT_EQ(progress.steps, std::vector<int>{1});
    // Trailing bytes (64, 129, 194) never move the bar.
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 8, 16, 24, 32, 40, 48, 56, 72, 80, 88, 96, 104, 112, 120,
                                                    128, 136, 144, 152, 160, 168, 176, 184, 192}));
    // The run must destroy the window it made, exactly once.
    EXPECT_EQ(progress.destroyed, 1);

    // The closing ReadInfo shows the version the board took from the descriptor.
    EXPECT_EQ(sys->ControllerInfo.firmwareVersion, NewVersion);
    // The board keeps exactly the image written, so padding and sums never reach the stored
    // firmware.
    EXPECT_EQ(board->controller().config().identity.firmware, image);
}

// Runs in both link modes, Epp first.
INSTANTIATE_TEST_SUITE_P(BothModes, FirmwareUpdate, ::testing::Values(LinkModeEpp, LinkModeBiDir));

using FirmwareUpdateEdges = UpdateFixture;

TEST_F(FirmwareUpdateEdges, NoBlocksSendsCountZeroAndAwaitsTheFinalReplyAtOnce)
{
    // A code length of 0 gives zero blocks and an empty payload.
    WriteFirmware(0);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Completed);
    std::vector<uint8_t> expected = Opening();
    // The count 0 is followed straight away by the closing 0 and 1.
    expected.insert(expected.end(), {0, 0, 1});
    EXPECT_EQ(Wire(), expected);
    // Compared with the good trace, no 5s appear, since no block is sent.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{30, 1, 60, 100, 10, 10, 30, 1, 60}));
    EXPECT_TRUE(progress.positions.empty());
    EXPECT_EQ(progress.destroyed, 1);
}

TEST_F(FirmwareUpdateEdges, MissingPayloadBytesGoOutAs0xFF)
{
    WriteFirmware(130);
    // Keeps 100 of the 195 payload bytes and states 100 as the payload length.
    std::vector<uint8_t> bytes(fileBytes.begin(), fileBytes.begin() + FirmwareHeaderSize + 100);
    bytes[HeaderPayloadLength] = 100;
    bytes[HeaderPayloadLength + 1] = 0;
    WriteFile(bytes);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Completed);
    std::vector<uint8_t> expected = Opening();
    expected.push_back(3);
    expected.insert(expected.end(), bytes.begin() + FirmwareHeaderSize, bytes.end());
    // The 95 missing bytes (195 − 100) go out as 0xFF, so the three records are still sent whole.
    expected.insert(expected.end(), 95, 0xFF);
    expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(Wire(), expected);
    // The bar's range follows the stated payload length, 100, not the 195 bytes sent.
    EXPECT_EQ(progress.range, (std::vector<int>{0, 100, 1}));
}

TEST_F(FirmwareUpdateEdges, BlockAcknowledgementsGetTheLongerBudget)
{
    // Past the 50000 polls of an ordinary reply, inside the 100000 of a block.
    config.bootLoader.writeTimeUs = 70000;
    WriteFirmware(64);
    // Built by hand, with the board on its own clock rather than on Connect's recording clock.
    board = std::make_unique<sim::Board>(config);
    sys = std::make_unique<System>(*board, board->clock(), op);
    ASSERT_EQ(InitPortAccess(*sys), 0);
    OpenPortConnection(*sys, 0, LinkModeEpp);

    EXPECT_EQ(Run(), UpdateResult::Completed);
    EXPECT_EQ(sys->ControllerInfo.firmwareVersion, NewVersion);
}

// A case where the update is not started: the versions on each side, the operator's answer, and
// the boxes expected.
struct RefusalCase {
    const char* name;
    uint16_t controllerVersion;
    uint16_t fileVersion;
    int answer;
    std::vector<ShownMessage> messages;
};

class FirmwareUpdateRefusal : public UpdateFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FirmwareUpdateRefusal, SendsNothing)
{
    const RefusalCase& c = GetParam();
    config.identity.firmwareVersion = c.controllerVersion;
    WriteFirmware(64, c.fileVersion);
    Connect();
    // The answer the operator gives to any question box in this run.
    op.answer = c.answer;

    // A refusal must send nothing and must not make a progress window.
    EXPECT_EQ(Run(), UpdateResult::NotStarted);
    EXPECT_EQ(op.messages, c.messages);
    EXPECT_TRUE(Wire().empty());
    EXPECT_EQ(progress.made, 0);
}

const ShownMessage Older{MessageKind::Plain, "You can't write older version!"};
const ShownMessage AskSame{MessageKind::Question, "You have same version.\nUpdate Firmware?"};

// An older file gets a plain box, with no question, even though IDOK is set. Same and newer
// versions ask, and IDCANCEL stops them. Controller version 0 asks just as a newer file does.
INSTANTIATE_TEST_SUITE_P(Versions, FirmwareUpdateRefusal,
                         ::testing::Values(RefusalCase{"older", 0x0152, 0x0151, IDOK, {Older}},
                                           RefusalCase{"same", 0x0152, 0x0152, IDCANCEL, {AskSame}},
                                           RefusalCase{"newer", 0x0152, 0x0200, IDCANCEL, {AskUpdate}},
                                           RefusalCase{"boot mode", 0, 0x0001, IDCANCEL, {AskUpdate}}),
                         [](const auto& info) { return std::string(info.param.name == std::string("boot mode") ? "bootmode" : info.param.name); });

TEST_F(FirmwareUpdateEdges, SameVersionGoesAheadOnOk)
{
    // 0x0152 matches the default board's 1.52, so the same-version question appears and the
    // default answer goes ahead.
    WriteFirmware(64, 0x0152);
    Connect();
    EXPECT_EQ(Run(), UpdateResult::Completed);
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskSame, Complete}));
}

// Connects once; each case swaps only the file on disk.
TEST_F(FirmwareUpdateEdges, FileProblemsStopBeforeTheController)
{
    Connect();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file at all
        ShownMessage message;
    } cases[] = {
        {"no file", {}, Error("Error open file")},
        {"35 bytes", std::vector<uint8_t>(35), Error("BFW file Error!")},
        {"110 blocks", [] {
             // The payload length of 7104 passes the length test, so the code length of 6977 (110
             // blocks) is what fails.
             std::vector<uint8_t> b(FirmwareHeaderSize + 7104, 0);
             b[HeaderCodeLength] = 0x41; // 6977 = 0x1B41
             b[HeaderCodeLength + 1] = 0x1B;
             b[HeaderPayloadLength] = 0xC0; // 7104 = 0x1BC0
             b[HeaderPayloadLength + 1] = 0x1B;
             // The file version's high byte is 0x02, so the file version is 0x0200.
             b[HeaderFileVersion + 1] = 0x02;
             return b;
         }(),
         Error("BFW file Error!\nCode length 6977 is over 6976 bytes.")},
    };
    for (const auto& c : cases) {
        // Removing the file first makes the case with no bytes a missing file.
        std::filesystem::remove(path);
        if (!c.bytes.empty())
            WriteFile(c.bytes);
        // Clearing the messages for each case makes each case expect exactly one box.
        op.messages.clear();
        EXPECT_EQ(Run(), UpdateResult::NotStarted) << c.name;
        EXPECT_EQ(op.messages, std::vector<ShownMessage>{c.message}) << c.name;
    }
    // Across all three cases, nothing reached the board and no progress window was made.
    EXPECT_TRUE(Wire().empty());
    EXPECT_EQ(progress.made, 0);
}

// A fault in the boot loader's start exchange, with the box text it causes.
struct StartFault {
    const char* name;
    sim::BootLoaderConfig bootLoader;
    const char* message;
    size_t bytesSent; // the wire stops here: no reset, no ReadInfo after a refused start
};

// Starts from a default BootLoaderConfig and applies one change. Lambdas without captures convert
// to this function pointer.
sim::BootLoaderConfig With(void (*change)(sim::BootLoaderConfig&))
{
    sim::BootLoaderConfig c;
    change(c);
    return c;
}

class FirmwareUpdateStart : public UpdateFixture, public ::testing::WithParamInterface<StartFault> {};

TEST_P(FirmwareUpdateStart, RefusedStartShowsOneBoxAndStops)
{
    const StartFault& c = GetParam();
    config.bootLoader = c.bootLoader;
    WriteFirmware(130);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Failed);
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskUpdate, Error(c.message)}));
    const std::vector<uint8_t> opening = Opening();
    // The wire must be exactly the first bytesSent bytes of the 24-byte opening.
    EXPECT_EQ(Wire(), std::vector<uint8_t>(opening.begin(), opening.begin() + static_cast<std::ptrdiff_t>(c.bytesSent)));
    // The first four sleeps (30, 1, 60, 100) come before the descriptor is answered. Only once all
    // 24 bytes have gone out does the fifth, 10, follow.
    EXPECT_EQ(clock.sleeps.size(), c.bytesSent < 24 ? 4u : 5u); // the first reset and the pauses reached
    EXPECT_EQ(progress.destroyed, 1);
}

// The opening bytes are 0, 0, 0, 3, 70, 87, 85, 52, then the descriptor. The error's step number
// and bytesSent follow the byte reached: a fault after 3 stops at 4 bytes, after 70 at 5, and so
// on. Noise at descriptor byte 9 stops at 8 + 9 = 17. The hex code is the reply itself, as 66
// shows as 42H; no reply shows as FFH.
INSTANTIATE_TEST_SUITE_P(
    Faults, FirmwareUpdateStart,
    ::testing::Values(
        StartFault{"NoReplyTo3", With([](auto& c) { c.openReply = -1; }), "Command error 1-FFH", 4},
        StartFault{"WrongReplyTo3", With([](auto& c) { c.openReply = 66; }), "Command error 1-42H", 4},
        StartFault{"ByteAfterF", With([](auto& c) { c.noiseAfter = 70; }), "Command error 2-3FH", 5},
        StartFault{"ByteAfterW", With([](auto& c) { c.noiseAfter = 87; }), "Command error 3-3FH", 6},
        StartFault{"ByteAfterU", With([](auto& c) { c.noiseAfter = 85; }), "Command error 4-3FH", 7},
        StartFault{"ByteAfter52", With([](auto& c) { c.descriptorNoise = 0; }), "Nonwaiting data error 5", 8},
        StartFault{"ByteInDescriptor", With([](auto& c) { c.descriptorNoise = 9; }), "Nonwaiting data error 5", 17},
        StartFault{"DescriptorRefused", With([](auto& c) { c.descriptorReply = 7; }), "Command error 6-07H", 24},
        StartFault{"DescriptorUnanswered", With([](auto& c) { c.descriptorReply = -1; }), "Command error 6-FFH", 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareUpdateEdges, FailedBlocksEachShowABoxResetAndGoOn)
{
    // Block 0 gets no acknowledgement and block 2 is answered with 7.
    config.bootLoader.blockAcks = {{0, -1}, {2, 7}};
    // 256 code bytes make four blocks. Each box gives the block's code offset, block × 64, so
    // block 2 shows as 128.
    WriteFirmware(256);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Failed);
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskUpdate, Error("Update error FFFFFFFF at 0"),
                                                      Error("Update error 07 at 128"), Error("Update Error 01!")}));
    // Each 5 is a block. The 30, 1, 60 group after blocks 0 and 2 is the reset made after each
    // failed block.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{30, 1, 60, 100, 10, 5, 30, 1, 60, 5, 5, 30, 1, 60, 5, 10, 30, 1, 60}));
    // Every record still goes out, then the closing 0 and ReadInfo.
    std::vector<uint8_t> expected = Opening();
    expected.push_back(4);
    expected.insert(expected.end(), fileBytes.begin() + FirmwareHeaderSize, fileBytes.end());
    expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(Wire(), expected);
    // The board was erased by the accepted descriptor and got no complete image.
    EXPECT_EQ(sys->ControllerInfo.firmwareVersion, 0);
    EXPECT_EQ(progress.destroyed, 1);
}

TEST_F(FirmwareUpdateEdges, StrayByteInABlockCutsItShort)
{
    config.bootLoader.noisyBlock = 1;
    config.bootLoader.noiseAt = 9;
    // 128 code bytes make two blocks, so the stray byte falls in the last one.
    WriteFirmware(128);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Failed);
    // Block 1 starts at 65; the stray byte shows before its byte 10. The host then sends that
    // byte in the trailing byte's place and waits for an acknowledgement that never comes;
    // the board drops the short block at the reset and reports the image incomplete.
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskUpdate, Error("Nonwaiting data error at 75"),
                                                      Error("Update error FFFFFFFF at 64"),
                                                      Error("Update Error 01!")}));
    std::vector<uint8_t> expected = Opening();
    expected.push_back(2);
    expected.insert(expected.end(), fileBytes.begin() + FirmwareHeaderSize,
                    fileBytes.begin() + FirmwareHeaderSize + 65 + 11);
    expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(Wire(), expected);
    // The last mark reached is 72; offset 80 lies beyond the cut at 75.
    EXPECT_EQ(progress.positions.back(), 72);
    EXPECT_EQ(progress.destroyed, 1);
}

TEST_F(FirmwareUpdateEdges, FailedFinalReply)
{
    // A final reply of 5 shows as "Update Error 05!", with no box for any block.
    config.bootLoader.finalReply = 5;
    WriteFirmware(64);
    Connect();

    EXPECT_EQ(Run(), UpdateResult::Failed);
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{AskUpdate, Error("Update Error 05!")}));
    // A refused final reply also leaves the board at version 0.
    EXPECT_EQ(sys->ControllerInfo.firmwareVersion, 0);
    EXPECT_EQ(progress.destroyed, 1);
}

} // namespace
} // namespace orvex
