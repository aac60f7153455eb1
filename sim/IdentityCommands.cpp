#include "sim/IdentityCommands.h"

#include <utility>

#include "link/CommandCodes.h"
#include "sim/Controller.h"

namespace orvex::sim {

namespace {
void ReplyWord(Controller& c, uint16_t value)
{
    c.Reply(static_cast<uint8_t>(value));
    c.Reply(static_cast<uint8_t>(value >> 8));
}

void ReplyLong(Controller& c, uint32_t value)
{
    ReplyWord(c, static_cast<uint16_t>(value));
    ReplyWord(c, static_cast<uint16_t>(value >> 16));
}

CommandSession* SendInfo(Controller& c)
{
    const BoardIdentity& id = std::as_const(c).config().identity;
    ReplyWord(c, id.bootVersion);
    ReplyWord(c, id.firmwareVersion);
    ReplyWord(c, id.ramSizeKb);
    ReplyLong(c, id.mcuSpeed);
    ReplyLong(c, id.fpgaSpeed);
    ReplyWord(c, 0);
    return nullptr;
}

// The serial number and the CRC values come the same way: the bytes, then a status byte.
template <size_t N>
CommandSession* ReplyWithStatus(Controller& c, const std::array<uint8_t, N>& bytes, uint8_t status)
{
    for (uint8_t b : bytes)
        c.Reply(b);
    c.Reply(status);
    return nullptr;
}

CommandSession* SendSerial(Controller& c)
{
    const BoardIdentity& id = std::as_const(c).config().identity;
    return ReplyWithStatus(c, id.serial, id.serialStatus);
}

CommandSession* SendCrc(Controller& c)
{
    const BoardIdentity& id = std::as_const(c).config().identity;
    return ReplyWithStatus(c, id.crc, id.crcStatus);
}
} // namespace

void RegisterIdentityCommands(Controller& controller)
{
    // CmdNop has no start: a code without one is taken and does nothing, which costs the
    // least on the byte every preamble and the transmit test send most.
    controller.Register(CmdReadInfo, SendInfo);
    controller.Register(CmdReadSerial, SendSerial);
    controller.Register(CmdReadCrc, SendCrc);
}

} // namespace orvex::sim
