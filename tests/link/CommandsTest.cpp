// Command framing against a byte-level controller, in both link modes.
#include <gtest/gtest.h>

#include <vector>

#include "link/Commands.h"
#include "link/ControllerInfo.h"
#include "tests/support/ControllerModel.h"
#include "tests/support/FakePortBackend.h"
#include "tests/support/ScriptedController.h"
#include "tests/support/TestSystem.h"

namespace orvex::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Uses a ScriptedController backend that the ControllerModel answers through, attached in SetUp.
// The link mode comes from the test parameter, so every Framing test runs in both modes.
class Framing : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        model.Attach(rig.backend);
        rig.link.SelectLinkMode(GetParam());
    }

    Bytes Sent() const { return rig.backend.sent; }

    TestSystem<ScriptedController> rig;
    ControllerModel model;
    Link& link = rig.link;
};

INSTANTIATE_TEST_SUITE_P(Modes, Framing, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeBiDir ? "BiDir" : "Epp"; });

// A budget of zero or less returns -1 without any port access. A budget of 7 with no reply reads
// the status port 0x379 exactly seven times and touches nothing else.
TEST(ReadReply, NoBudgetTouchesNoPortAndABudgetIsACountOfPolls)
{
    TestSystem<FakePortBackend> r;
    EXPECT_EQ(ReadReply(r.link, 0), -1);
    EXPECT_EQ(ReadReply(r.link, -5), -1);
    EXPECT_TRUE(r.backend.accesses.empty());

    EXPECT_EQ(ReadReply(r.link, 7), -1);
    EXPECT_EQ(r.backend.ReadCount(0x379), 7u);
    EXPECT_EQ(r.backend.accesses.size(), 7u);
}

TEST_P(Framing, DrainByteTakesAtMostOnePendingByte)
{
    // DrainByte returns 0 when nothing is pending, and 0x100 plus the byte otherwise. A pending
    // 0x00 therefore gives 0x100, which differs from nothing pending, and each call takes only one
    // byte.
    EXPECT_EQ(DrainByte(link), 0);
    rig.backend.Reply({0x00, 0x7E});
    EXPECT_EQ(DrainByte(link), 0x100);
    EXPECT_EQ(DrainByte(link), 0x17E);
    EXPECT_EQ(DrainByte(link), 0);
}

TEST_P(Framing, FlushRepliesDropsAtMost200Bytes)
{
    EXPECT_EQ(FlushReplies(link), 0);
    rig.backend.Reply(Bytes(150, 0x11));
    // 150 pending bytes drain fully with result 0. Of 250 bytes, 50 remain and the result is 1, so
    // a flush drops at most 200 bytes.
    EXPECT_EQ(FlushReplies(link), 0);
    EXPECT_TRUE(rig.backend.replies.empty());
    rig.backend.Reply(Bytes(250, 0x22));
    EXPECT_EQ(FlushReplies(link), 1);
    EXPECT_EQ(rig.backend.replies.size(), 50u);
}

TEST_P(Framing, SendWordGoesLowByteFirst)
{
    // 0x1234 goes out as 0x34 then 0x12. When the backend is silent the send fails with 1.
    EXPECT_EQ(SendWord(link, 0x1234), 0);
    EXPECT_EQ(Sent(), (Bytes{0x34, 0x12}));
    rig.backend.silent = true;
    EXPECT_EQ(SendWord(link, 0x1234), 1);
}

TEST_P(Framing, RegisterCommandsAreFramedByRegisterNumber)
{
    struct Case {
        bool write;
        int reg;
        Bytes wire;
    };
    // Register 3 is written as the single byte 35 and register 0x103 frames the same way. Reads of
    // 7 and 0 are single bytes 47 and 40. Register 8 is written as 6, 8, value, and register 200
    // is read as 7, 200.
    const Case cases[] = {
        {true, 3, {35, 0x77}},      {true, 8, {6, 8, 0x77}},   {true, 0x103, {35, 0x77}},
        {false, 7, {47}},           {false, 200, {7, 200}},    {false, 0, {40}},
    };
    // The controller answers each byte but the last: the drains must take those answers.
    model.ackArguments = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        rig.backend.sent.clear();
        const int r = c.write ? WriteRegister(link, c.reg, 0x77) : ReadRegister(link, c.reg);
        // Every case must return the model's answer 0x5A, whether it is a read or a write.
        EXPECT_EQ(r, 0x5A);
        EXPECT_EQ(Sent(), c.wire);
        EXPECT_TRUE(rig.backend.replies.empty());
    }
}

TEST_P(Framing, ReadInfoStoresTheRecordLittleEndian)
{
    // The model's identity record is sent after command 1, and ReadInfo assembles each multi-byte
    // field low byte first.
    model.identity = ControllerModel::Identity(0x0105, 0x1A0F, 512, 16000000, 0x01020304);
    ControllerInfo info;
    EXPECT_EQ(ReadInfo(link, info), 0);
    EXPECT_EQ(Sent(), Bytes{1});
    EXPECT_EQ(info.bootVersion, 0x0105);
    EXPECT_EQ(info.firmwareVersion, 0x1A0F);
    EXPECT_EQ(info.ramSizeKb, 512);
    EXPECT_EQ(info.mcuSpeed, 16000000u);
    EXPECT_EQ(info.fpgaSpeed, 0x01020304u);
}

TEST_P(Framing, ReadInfoClearsTheRecordOnBadOrMissingAnswers)
{
    struct Case {
        Bytes identity;
        int cut;
        int result;
    };
    // Boot versions 0xFFFF and 0x0000 give result 0, and an answer cut after 15 bytes or after 0
    // gives 1. Every case resets the record to zeros with mcuSpeed 1, overwriting the preset
    // ramSizeKb 77.
    const Case cases[] = {
        {ControllerModel::Identity(0xFFFF, 0x0152, 128), -1, 0},
        {ControllerModel::Identity(0x0000, 0x0152, 128), -1, 0},
        {ControllerModel::Identity(0x0105, 0x0152, 128), 15, 1},
        {ControllerModel::Identity(0x0105, 0x0152, 128), 0, 1},
    };
    for (const Case& c : cases) {
        model.identity = c.identity;
        model.cutAfter.clear();
        if (c.cut >= 0)
            model.cutAfter[1] = c.cut;
        ControllerInfo info;
        info.ramSizeKb = 77;
        EXPECT_EQ(ReadInfo(link, info), c.result);
        EXPECT_EQ(info.bootVersion, 0);
        EXPECT_EQ(info.firmwareVersion, 0);
        EXPECT_EQ(info.ramSizeKb, 0);
        EXPECT_EQ(info.mcuSpeed, 1u);
        EXPECT_EQ(info.fpgaSpeed, 0u);
    }
}

TEST_P(Framing, ReadSerialNumberJudgesBytesAndStatus)
{
    uint8_t serial[16];
    // Command 2 returns 16 serial bytes and then a status byte. A bad status (3) or a missing
    // status byte gives 1. An answer cut after 10 bytes gives -1 and leaves the last 6 bytes zero.
    EXPECT_EQ(ReadSerialNumber(link, serial), 0);
    EXPECT_EQ(Bytes(serial, serial + 16), Bytes(model.serial.begin(), model.serial.end()));
    EXPECT_EQ(Sent(), Bytes{2});

    model.serialStatus = 3;
    EXPECT_EQ(ReadSerialNumber(link, serial), 1);

    model.cutAfter[2] = 16; // status byte missing
    EXPECT_EQ(ReadSerialNumber(link, serial), 1);

    model.cutAfter[2] = 10;
    EXPECT_EQ(ReadSerialNumber(link, serial), -1);
    Bytes expected(model.serial.begin(), model.serial.begin() + 10);
    expected.resize(16, 0);
    EXPECT_EQ(Bytes(serial, serial + 16), expected);
}

// These are the bytes a passing LinkCheck sends: 0, 14, 32, 0 for the pattern, then 26, then each
// value from 100 to 132 as an echo, then 0, 0.
Bytes GoodLinkCheckWire()
{
    Bytes wire{0, 14, 32, 0, 26};
    for (int v = 100; v <= 132; ++v)
        wire.push_back(uint8_t(v));
    wire.push_back(0);
    wire.push_back(0);
    return wire;
}

TEST_P(Framing, LinkCheckRunsPatternThenEcho)
{
    rig.backend.Reply(0x99); // stale byte: dropped first
    EXPECT_EQ(LinkCheck(link), 0);
    EXPECT_EQ(Sent(), GoodLinkCheckWire());
    EXPECT_TRUE(rig.backend.replies.empty());
}

TEST_P(Framing, LinkCheckStopsAtTheFirstWrongByte)
{
    model.echoWrongValue = 100;
    EXPECT_EQ(LinkCheck(link), 2);
    // A wrong echo of 100 stops the check right after that byte with result 2. A wrong pattern
    // stops it after the first four bytes with result 1.
    EXPECT_EQ(Sent(), (Bytes{0, 14, 32, 0, 26, 100}));

    TestSystem<ScriptedController> other;
    ControllerModel wrongPattern;
    wrongPattern.patternWrongAt = 31;
    wrongPattern.Attach(other.backend);
    other.link.SelectLinkMode(GetParam());
    EXPECT_EQ(LinkCheck(other.link), 1);
    EXPECT_EQ(other.backend.sent, (Bytes{0, 14, 32, 0}));
}

TEST_P(Framing, WriteBlockExpectsTheSumOfTheDataBytes)
{
    Bytes allFF(BlockSize, 0xFF), zeros(BlockSize, 0), single(BlockSize, 0);
    single[4000] = 0x01;
    struct Case {
        const Bytes& data;
        int reply;
        int result;
    };
    // The reply must equal the data's byte sum. A single 0x01 byte expects 0x01, and all-zero data
    // expects 0x00. The test expects 0x00 for all-0xFF data and a failure for 0xFF. Each write
    // sends a full link check, command 5, the block and trailer 1.
    const Case cases[] = {
        {allFF, 0x00, 0}, {allFF, 0xFF, 1}, {zeros, 0x00, 0},
        {single, 0x01, 0}, {single, 0x00, 1}, {single, -2, 1},
    };
    for (const Case& c : cases) {
        model.blockReply = c.reply;
        rig.backend.sent.clear();
        EXPECT_EQ(WriteBlock(link, c.data.data()), c.result);
        EXPECT_EQ(model.block, c.data);
        Bytes wire = GoodLinkCheckWire();
        wire.push_back(5);
        wire.insert(wire.end(), c.data.begin(), c.data.end());
        wire.push_back(1);
        EXPECT_EQ(Sent(), wire);
    }
}

TEST_P(Framing, WriteBlockStopsSendingWhenTheControllerSpeaks)
{
    Bytes data(BlockSize, 0x10);
    // The model speaks after 99 bytes, so 100 bytes arrive before sending stops. The result is 1,
    // and the reply is drained.
    model.blockInterruptAfter = 99;
    EXPECT_EQ(WriteBlock(link, data.data()), 1);
    EXPECT_EQ(model.block.size(), 100u);
    EXPECT_EQ(Sent().back(), 1); // the trailer still goes out
    EXPECT_EQ(Sent().size(), GoodLinkCheckWire().size() + 1 + 100 + 1);
    EXPECT_TRUE(rig.backend.replies.empty());
}

TEST_P(Framing, WriteBlockResetsOnceAfterAFailedLinkCheck)
{
    Bytes data(BlockSize, 0x21);
    // One failed link check costs one reset, and the retry then writes the whole block. Two
    // failures give a second reset and result 1, with only two pattern runs on the wire and no
    // block.
    model.failLinkChecks = 1;
    EXPECT_EQ(WriteBlock(link, data.data()), 0);
    EXPECT_EQ(rig.backend.resets, 1);
    EXPECT_EQ(model.block, data);

    model.failLinkChecks = 2;
    rig.backend.sent.clear();
    model.block.clear();
    EXPECT_EQ(WriteBlock(link, data.data()), 1);
    EXPECT_EQ(rig.backend.resets, 2);
    EXPECT_TRUE(model.block.empty());
    EXPECT_EQ(Sent(), (Bytes{0, 14, 32, 0, 0, 14, 32, 0}));
}

TEST(BaudDivisor, AcceptsDivisorsUpTo4095)
{
    struct Case {
        uint32_t mcu;
        int baud;
        int divisor;
    };
    // The expected values fit mcu / (16 × baud) − 1 with integer division: 16000000 / 153600 =
    // 104, giving 103. 4096 × 16 × 9600 gives 4095, while 4097 gives 4096 and is refused. An mcu
    // of 1 gives −1.
    const Case cases[] = {
        {16000000, 9600, 103},
        {1, 9600, -1},
        {4096u * 16 * 9600, 9600, 4095},
        {4097u * 16 * 9600, 9600, -1},
        {16000000, 0, -1},
        {16000000, 0x10000001, -1}, // baud x 16 beyond 32 bits
        {16000000, -9600, -1},
    };
    for (const Case& c : cases) {
        ControllerInfo info;
        info.mcuSpeed = c.mcu;
        EXPECT_EQ(BaudDivisor(info, c.baud), c.divisor) << c.mcu << " " << c.baud;
    }
}

TEST(BaudDivisor, UnknownClockBecomesOne)
{
    ControllerInfo info;
    // A default ControllerInfo gives -1, and mcuSpeed is left at 1 afterwards.
    EXPECT_EQ(BaudDivisor(info, 9600), -1);
    EXPECT_EQ(info.mcuSpeed, 1u);
}

TEST_P(Framing, SerialPortSetupAndQuery)
{
    ControllerInfo info;
    info.mcuSpeed = 16000000;
    model.registerValue = 0x3C;
    // Command 17 is followed by the divisor low and high bytes (103, 0) and then 8, 0, 1, and the
    // model's register value is returned. The query sends 23.
    EXPECT_EQ(SetupSerialPort(link, info, 9600, 8, 0, 1), 0x3C);
    EXPECT_EQ(Sent(), (Bytes{17, 103, 0, 8, 0, 1}));
    EXPECT_EQ(QuerySerialPort(link), 0x3C);
    EXPECT_EQ(Sent().back(), 23);

    rig.backend.sent.clear();
    info.mcuSpeed = 100;
    // With mcuSpeed 100 there is no valid divisor, so the setup returns 1 and sends nothing.
    EXPECT_EQ(SetupSerialPort(link, info, 9600, 8, 0, 1), 1);
    EXPECT_TRUE(Sent().empty());
}

} // namespace
} // namespace orvex::test
