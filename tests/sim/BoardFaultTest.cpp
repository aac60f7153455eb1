/*
 * Checks that board options shape the simulated board's replies, and that the option parser fills
 * BoardConfig or refuses with an exact message. Each FaultCase is parsed into a Board, and its
 * bytes are sent one at a time in EPP mode. After each send every reply byte is drained, and the
 * whole collected list must equal the case's replies exactly. The parser tests check BoardConfig
 * fields directly, and for bad input they check the empty result together with the error text.
 */
#include <gtest/gtest.h>

#include "sim/Board.h"
#include "tests/sim/RegisterHost.h"

namespace orvex::sim {
namespace {

using test::RegisterHost;

// When an option is refused, the failure is recorded without stopping the test, and a default
// BoardConfig is returned so the caller can still build a Board.
BoardConfig Parse(const std::string& options)
{
    std::string error;
    std::optional<BoardConfig> config = ParseBoardConfig(options, error);
    EXPECT_TRUE(config) << options << ": " << error;
    return config.value_or(BoardConfig{});
}

// Sends the bytes in EPP mode and collects every reply the board offers.
std::vector<int> Exchange(Board& board, const std::vector<uint8_t>& sent)
{
    RegisterHost host(board);
    host.Ecr(0x80);
    std::vector<int> replies;
    for (uint8_t b : sent) {
        host.EppSend(b);
        // EppReceive gives -1 once nothing more is offered, so each byte's whole reply is drained
        // before the next byte goes out; a byte with no reply adds nothing.
        for (int r = host.EppReceive(); r != -1; r = host.EppReceive())
            replies.push_back(r);
    }
    return replies;
}

// The value wraps through its low 8 bits, so Range(254, 4) gives 254, 255, 0, 1.
std::vector<int> Range(int from, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((from + i) & 0xFF);
    return v;
}

// One parameter set: the board options, the bytes sent in order, and the exact reply bytes
// expected from all of them together.
struct FaultCase {
    const char* options;
    std::vector<uint8_t> sent;
    std::vector<int> replies;
};

// Failure output shows a case by its options string alone rather than as a byte dump of the
// struct.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << '"' << c.options << '"';
}

class BoardFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BoardFaults, ShapeTheReplies)
{
    const FaultCase& c = GetParam();
    Board board(Parse(c.options));
    EXPECT_EQ(Exchange(board, c.sent), c.replies);
}

const std::vector<int> Serial{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                              0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// v is taken by value and the extended copy is returned, so Serial itself stays as it is.
std::vector<int> With(std::vector<int> v, std::initializer_list<int> more)
{
    v.insert(v.end(), more);
    return v;
}

// Multi-byte values come out low byte first: boot-version 0x0210 as 0x10, 0x02 and mcu-speed
// 0x01020304 as 04 03 02 01. cut=C:N stops command C's reply after N bytes, and corrupt=C:I:V puts
// V at reply byte I. With cut=*:0@2 the second reply to command 28 is dropped, while the reply to
// command 1 in between stays whole. Command 14 takes its count low byte first, so 32, 0 asks for
// 32 bytes. With echo-wrong=1 the second echo returns 102 for 101.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardFaults,
    ::testing::Values(
        FaultCase{"boot,boot-version=0x0210,ram=512,mcu-speed=0x01020304,fpga-speed=7",
                  {1},
                  {0x10, 0x02, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03, 0x02, 0x01, 0x07, 0, 0, 0, 0, 0}},
        FaultCase{"firmware-version=0x1A0F,cut=1:4", {1}, {0x05, 0x01, 0x0F, 0x1A}},
        FaultCase{"serial=00112233445566778899aabbccddeeff", {2}, With(Serial, {0})},
        FaultCase{"serial=00112233445566778899AABBCCDDEEFF,serial-status=1", {2}, With(Serial, {1})},
        FaultCase{"corrupt=2:3:0xEE", {2}, {0x4F, 0x52, 0x56, 0xEE, 0, 1, 2, 3, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0}},
        FaultCase{"crc=010203040506,crc-status=0x80", {28}, {1, 2, 3, 4, 5, 6, 0x80}},
        FaultCase{"cut=28:3", {28}, {0x78, 0x56, 0x34}},
        FaultCase{"cut=*:0@2", {28, 1, 28}, With({0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0}, {0x05, 0x01, 0x52, 0x01, 0x80, 0x00, 0x00, 0x24, 0xF4, 0x00, 0x00, 0x5A, 0x62, 0x02, 0x00, 0x00})},
        FaultCase{"cut=14:5", {14, 32, 0}, Range(0, 5)},
        FaultCase{"corrupt=14:31:0", {14, 32, 0}, With(Range(0, 31), {0})},
        FaultCase{"echo-wrong=1", {26, 100, 101, 102, 0}, {100, 102, 102, 0}},
        FaultCase{"silent", {1, 2, 28, 14, 32, 0}, {}}));

// With silent, the byte-mode send is never taken: PE (0x20) and the interrupt line (0x40) both
// stay low, and the controller's received list stays empty.
TEST(BoardSilence, PeNeverRisesAndNoByteIsTaken)
{
    Board board(Parse("silent"));
    RegisterHost host(board);
    host.Ecr(0x20);
    EXPECT_FALSE(host.BiDirSend(1));
    EXPECT_EQ(host.Status() & 0x60, 0);
    EXPECT_TRUE(board.controller().received().empty());
}

TEST(ParseBoardConfig, AcceptsPortsAndDefaults)
{
    // lpt8=956 is decimal for 0x3BC, lpt1=0 clears the default at index 1, and empty items between
    // commas are skipped.
    BoardConfig config = Parse("lpt1=0,lpt2=0x278,lpt8=956,,");
    EXPECT_EQ(config.ports, (std::array<uint16_t, 9>{0, 0, 0x278, 0, 0, 0, 0, 0, 0x3BC}));
    EXPECT_FALSE(config.silent);
    EXPECT_EQ(Parse("").ports[1], 0x378);

    // '*' stands for any command and is stored as -1.
    config = Parse("cut=*:3@2,corrupt=5:0:255");
    ASSERT_EQ(config.replyFaults.size(), 2u);
    EXPECT_EQ(config.replyFaults[0].command, -1);
    EXPECT_EQ(config.replyFaults[0].cutAfter, 3);
    EXPECT_EQ(config.replyFaults[0].occurrence, 2);
    EXPECT_EQ(config.replyFaults[1].command, 5);
    EXPECT_EQ(config.replyFaults[1].corruptAt, 0);
    EXPECT_EQ(config.replyFaults[1].corruptValue, 255);

    // A ram-fault without '@' gets pass 0, and 'none' is stored as -1 both for open-reply and for
    // a block-ack value.
    config = Parse("status-high=0x80,status-low=0x40,take-bytes=3,serial-loopback,ram512k,inputs-low=0x8001,"
                   "ram-fault=0x1FFFF:7@2,ram-fault=5:1,open-reply=none,block-ack=3:none,block-ack=4:0x21");
    EXPECT_EQ(config.statusStuckHigh, 0x80);
    EXPECT_EQ(config.statusStuckLow, 0x40);
    EXPECT_EQ(config.takeBytes, 3);
    EXPECT_TRUE(config.serialLoopback);
    EXPECT_TRUE(config.ram512k);
    EXPECT_EQ(config.inputsStuckLow, 0x8001);
    ASSERT_EQ(config.ramFaults.size(), 2u);
    EXPECT_EQ(config.ramFaults[0].offset, 0x1FFFFu);
    EXPECT_EQ(config.ramFaults[0].value, 7);
    EXPECT_EQ(config.ramFaults[0].pass, 2);
    EXPECT_EQ(config.ramFaults[1].pass, 0);
    EXPECT_EQ(config.bootLoader.openReply, -1);
    ASSERT_EQ(config.bootLoader.blockAcks.size(), 2u);
    EXPECT_EQ(config.bootLoader.blockAcks[0].value, -1);
    EXPECT_EQ(config.bootLoader.blockAcks[1].value, 0x21);
}

TEST(ParseBoardConfig, RefusesWithAMessage)
{
    // Each message quotes the option name, and for a bad value the value text as given, an empty
    // one included. The pairs also mark limits: a command of 256 and a corrupt value of 0x100 are
    // refused, and ram-fault offset 0x20000 fails where 0x1FFFF passes. '@0' fails for cut and
    // '@3' fails for ram-fault, where '@2' passes, and flag options refuse any '=value'.
    const std::pair<const char*, const char*> cases[] = {
        {"bogus", "unknown board option 'bogus'"},
        {"lpt9=0x378", "unknown board option 'lpt9'"},
        {"ram", "board option 'ram' needs a value"},
        {"silent=1", "board option 'silent' takes no value"},
        {"ram=70000", "bad value for board option 'ram': '70000'"},
        {"ram=-1", "bad value for board option 'ram': '-1'"},
        {"ram=12k", "bad value for board option 'ram': '12k'"},
        {"lpt2=", "bad value for board option 'lpt2': ''"},
        {"serial=0011", "bad value for board option 'serial': '0011'"},
        {"crc=0102030405xx", "bad value for board option 'crc': '0102030405xx'"},
        {"cut=1", "bad value for board option 'cut': '1'"},
        {"cut=256:1", "bad value for board option 'cut': '256:1'"},
        {"cut=1:2@0", "bad value for board option 'cut': '1:2@0'"},
        {"corrupt=1:2", "bad value for board option 'corrupt': '1:2'"},
        {"corrupt=1:2:0x100", "bad value for board option 'corrupt': '1:2:0x100'"},
        {"ram-fault=0x20000:1", "bad value for board option 'ram-fault': '0x20000:1'"},
        {"ram-fault=1:2@3", "bad value for board option 'ram-fault': '1:2@3'"},
        {"noise-after=71", "bad value for board option 'noise-after': '71'"},
        {"block-ack=1", "bad value for board option 'block-ack': '1'"},
        {"ram512k=1", "board option 'ram512k' takes no value"},
    };
    for (const auto& [options, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseBoardConfig(options, error)) << options;
        EXPECT_EQ(error, message);
    }
}

} // namespace
} // namespace orvex::sim
