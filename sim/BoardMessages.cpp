/*
 * Carries out the read and write messages at the front of a receive buffer on a board, in order.
 * Each message is a kind byte and a 16-bit address, low byte first, and a write adds the value
 * byte; each read's answer byte is appended to the caller's vector.
 */
#include "sim/BoardMessages.h"

#include "port/PortIo.h"
#include "port/socket/BoardSocket.h"

namespace orvex::sim {

namespace {
size_t MessageSize(uint8_t kind)
{
    switch (kind) {
    case BoardSocketRead:
        return 3;
    case BoardSocketWrite:
        return 4;
    default:
        return 0;
    }
}
} // namespace

TakenMessages TakeMessages(PortIo& board, const uint8_t* bytes, size_t size, std::vector<uint8_t>& answers)
{
    TakenMessages taken;
    while (taken.used < size) {
        const uint8_t* message = bytes + taken.used;
        const size_t length = MessageSize(message[0]);
        // An unknown kind stops at once, since neither its length nor the next message's start can
        // be known.
        if (length == 0) {
            taken.unknown = true;
            taken.unknownKind = message[0];
            break;
        }
        if (size - taken.used < length)
            break;
        const uint16_t address = static_cast<uint16_t>(message[1] | message[2] << 8);
        if (message[0] == BoardSocketWrite)
            board.Write(address, message[3]);
        else
            answers.push_back(board.Read(address));
        taken.used += length;
    }
    return taken;
}

} // namespace orvex::sim
