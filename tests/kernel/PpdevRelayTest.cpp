/*
 * Checks PpdevRelay against a FakePortBackend that records each register access. Each Case claims
 * a fresh relay, checks the claim's traffic and clears the record, then plays its calls in order.
 * It then compares the traffic, the last call's result and, where one is given, the byte left
 * behind. Two further tests check the rules around the claim and run an identity exchange against
 * the virtual board.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/ioctl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <vector>

#include "sim/Board.h"
#include "tests/kernel/PpdevRelay.h"
#include "tests/support/FakePortBackend.h"

namespace orvex::kernel {
namespace {

using test::FakePortBackend;
using test::In;
using test::Out;
using test::PortAccess;

constexpr uint16_t Data = 0x378, Status = 0x379, Control = 0x37A, EppAddress = 0x37B, EppData = 0x37C,
                   Ecr = 0x77A;

// One call QEMU makes on the device: a request with an int or byte argument, or a one-byte
// read() or write().
struct Call {
    enum Kind { Request, Read, Write } kind;
    unsigned long request = 0;
    int value = 0;
};

Call Ask(unsigned long request, int value = 0) { return {Call::Request, request, value}; }
Call EppRead() { return {Call::Read}; }
Call EppWrite(int value) { return {Call::Write, 0, value}; }

// Only these two requests take an int; the harness hands every other request a single byte.
bool TakesInt(unsigned long request) { return request == PPSETMODE || request == PPDATADIR; }

struct Case {
    const char* name;
    std::vector<Call> calls;
    std::vector<PortAccess> traffic; // after the claim's
    int result;                      // of the last call
    int byte = -1;                   // what the last call gave back, where it gives a byte
    uint8_t status = 0x60;           // the board's status register: INTR and PE
};

// The board as the relay leaves it after PPCLAIM: PS/2 byte mode, and data and control as
// QEMU takes a port to start.
const std::vector<PortAccess> ClaimTraffic = {Out(Ecr, 0x20), Out(Data, 0xFF), Out(Control, 0x0C)};

// The Control values show the reverse bit as 0x20 beside the four lines, and the EPP cases show
// the switch to Ecr 0x80 and back to 0x20 around each cycle.
const Case Cases[] = {
    {"RegistersPassStraightThrough",
     {Ask(PPWDATA, 0x5A), Ask(PPRDATA)},
     {Out(Data, 0x5A), In(Data, 0x5A)},
     0, 0x5A},
    {"StatusIsTheBoardsOwn",
     {Ask(PPRSTATUS)},
     {In(Status, 0x61)},
     0, 0x61, 0x61},
    {"ControlTakesTheFourLinesOnly",
     {Ask(PPWCONTROL, 0x3F)},
     {Out(Control, 0x0F)},
     0},
    {"DirectionComesByDataDirAndStaysUnderLaterControlWrites",
     {Ask(PPWCONTROL, 0x04), Ask(PPDATADIR, 1), Ask(PPWCONTROL, 0x06), Ask(PPDATADIR, 0)},
     {Out(Control, 0x04), Out(Control, 0x24), Out(Control, 0x26), Out(Control, 0x06)},
     0},
    {"EppReadSwitchesToEppForTheCycleAlone",
     {Ask(PPSETMODE, IEEE1284_MODE_EPP), EppRead()},
     {Out(Ecr, 0x80), In(EppData, 0x11), In(Status, 0x60), Out(Ecr, 0x20)},
     1, 0x11},
    {"EppReadTheBoardTimesOutEndsShortWithTheTimeOutCleared",
     {Ask(PPSETMODE, IEEE1284_MODE_EPP), EppRead()},
     {Out(Ecr, 0x80), In(EppData, 0x11), In(Status, 0x61), Out(Status, 0x01), Out(Ecr, 0x20)},
     0, 0xEE, 0x61},
    {"EppWrite",
     {Ask(PPSETMODE, IEEE1284_MODE_EPP), EppWrite(0xA5)},
     {Out(Ecr, 0x80), Out(EppData, 0xA5), In(Status, 0x60), Out(Ecr, 0x20)},
     1},
    {"EppAddressCycleGoesToTheAddressRegister",
     {Ask(PPSETMODE, IEEE1284_MODE_EPP | IEEE1284_ADDR), EppWrite(0x03)},
     {Out(Ecr, 0x80), Out(EppAddress, 0x03), In(Status, 0x60), Out(Ecr, 0x20)},
     1},
    {"TransfersOutsideEppAreRefused",
     {Ask(PPSETMODE, IEEE1284_MODE_BYTE), EppRead()},
     {},
     -EINVAL},
    {"UnknownRequestsAreRefused",
     {Ask(PPRCONTROL)},
     {},
     -EINVAL},
};

class PpdevRelayTest : public testing::TestWithParam<Case> {};

TEST_P(PpdevRelayTest, BoardTraffic)
{
    const Case& c = GetParam();
    FakePortBackend board;
    // Both data registers read back 0x11, so a read that succeeds returns 0x11.
    board.SetValue(Data, 0x11);
    board.SetValue(EppData, 0x11);
    board.SetValue(Status, c.status);
    PpdevRelay relay(board);
    ASSERT_EQ(relay.Request(PPCLAIM, nullptr), 0);
    EXPECT_EQ(board.accesses, ClaimTraffic);
    board.accesses.clear();

    // A long holds both Request's int and the ssize_t returned by Read and Write.
    long result = 0;
    uint8_t byte = 0xEE;
    for (const Call& call : c.calls) {
        int value = call.value;
        // byte carries each call's value into byte requests and Write; Read resets it to 0xEE, so
        // a timed-out read can be seen to leave it untouched.
        byte = static_cast<uint8_t>(call.value);
        switch (call.kind) {
        case Call::Request:
            result = relay.Request(call.request, TakesInt(call.request) ? static_cast<void*>(&value) : &byte);
            break;
        case Call::Read:
            byte = 0xEE;
            result = relay.Read(&byte, 1);
            break;
        case Call::Write:
            result = relay.Write(&byte, 1);
            break;
        }
    }
    EXPECT_EQ(board.accesses, c.traffic);
    EXPECT_EQ(result, c.result);
    // A byte of -1 marks cases whose last call gives back no byte.
    if (c.byte >= 0) {
        EXPECT_EQ(byte, c.byte);
    }
}

// Each instance is named after its case's name.
INSTANTIATE_TEST_SUITE_P(Requests, PpdevRelayTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PpdevRelay, NothingButClaimAndModeBeforeTheClaim)
{
    FakePortBackend board;
    PpdevRelay relay(board);
    uint8_t byte = 0;
    int mode = IEEE1284_MODE_EPP;
    // Before the claim, PPRSTATUS is refused and PPSETMODE is accepted, and neither touches the
    // board.
    EXPECT_EQ(relay.Request(PPRSTATUS, &byte), -EINVAL);
    EXPECT_EQ(relay.Request(PPSETMODE, &mode), 0);
    EXPECT_TRUE(board.accesses.empty());
    EXPECT_EQ(relay.Request(PPCLAIM, nullptr), 0);
    EXPECT_EQ(relay.Request(PPCLAIM, nullptr), -EINVAL);
}

// QEMU's EPP cycles as a guest's orvex makes them, on the virtual board: the identity
// request written, and its answer read with the data lines turned to inputs.
TEST(PpdevRelay, ServesTheIdentityRequestFromTheVirtualBoard)
{
    sim::Board board;
    PpdevRelay relay(board);
    ASSERT_EQ(relay.Request(PPCLAIM, nullptr), 0);
    int mode = IEEE1284_MODE_EPP;
    relay.Request(PPSETMODE, &mode);
    uint8_t control = 0x04;
    relay.Request(PPWCONTROL, &control);

    const uint8_t command = 1;
    ASSERT_EQ(relay.Write(&command, 1), 1);
    int reverse = 1;
    // After the command byte, the data lines are turned to inputs for the answer.
    relay.Request(PPDATADIR, &reverse);
    uint8_t identity[16] = {};
    for (uint8_t& byte : identity) {
        uint8_t status = 0;
        // Before each read, status is polled until bit 0x40 is set, at most 1000 times.
        for (int polls = 0; polls < 1000 && !(status & 0x40); ++polls)
            relay.Request(PPRSTATUS, &status);
        ASSERT_EQ(relay.Read(&byte, 1), 1);
    }
    EXPECT_EQ(identity[0], 0x05); // boot loader 1.05, low byte first
    EXPECT_EQ(identity[1], 0x01);
    // After the reads the board's mode bits are back at 0x20, the PS/2 byte mode the claim set.
    EXPECT_EQ(board.ecr() & 0xE0, 0x20);
}

} // namespace
} // namespace orvex::kernel
