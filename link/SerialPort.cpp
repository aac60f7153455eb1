// Set-up and query of the controller's serial port.
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/ControllerInfo.h"
#include "link/Link.h"

namespace orvex {

namespace {
constexpr uint32_t MaxDivisor = 4095;
} // namespace

int BaudDivisor(ControllerInfo& info, int baud)
{
    if (baud == 0)
        return -1;
    // An mcuSpeed of 0 is reset to 1, the value of a cleared record, and no divisor is given.
    if (info.mcuSpeed == 0) {
        info.mcuSpeed = 1;
        return -1;
    }
    // In 64 bits so that no baud value can make the divisor's base 0.
    const uint64_t base = uint64_t(static_cast<uint32_t>(baud)) * 16;
    // The divisor is mcuSpeed / (16 * baud) - 1: with mcuSpeed 1843200 and baud 9600, 1843200 /
    // 153600 = 12, so the divisor is 11.
    const uint64_t quotient = info.mcuSpeed / base;
    // A quotient of 0 means the baud is too high for the clock, and one above 4096 means it is too
    // low.
    if (quotient == 0 || quotient - 1 > MaxDivisor)
        return -1;
    return static_cast<int>(quotient - 1);
}

int SetupSerialPort(Link& link, ControllerInfo& info, int baud, int dataBits, int parity, int stopBits)
{
    const int divisor = BaudDivisor(info, baud);
    if (divisor == -1)
        return 1;
    link.SendByte(CmdSetupSerial);
    DrainByte(link);
    SendWord(link, divisor);
    DrainByte(link);
    link.SendByte(dataBits);
    link.SendByte(parity);
    link.SendByte(stopBits);
    // The reply byte is returned as it comes, or -1 on time-out.
    const int reply = ReadReply(link, ReplyBudget);
    DrainByte(link);
    return reply;
}

int QuerySerialPort(Link& link)
{
    link.SendByte(CmdQuerySerial);
    return ReadReply(link, ReplyBudget);
}

} // namespace orvex
