// The board side of the board socket: the messages at the front of what a client sent, carried
// out on a board in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex {
class PortIo;
}

namespace orvex::sim {

struct TakenMessages {
    size_t used = 0;        // bytes of whole messages carried out; a cut-off one stays behind
    bool unknown = false;   // stopped at a byte that starts no message: the client is dropped
    uint8_t unknownKind = 0;
};

// The answers to the reads among them are appended to answers, one byte each.
TakenMessages TakeMessages(PortIo& board, const uint8_t* bytes, size_t size, std::vector<uint8_t>& answers);

} // namespace orvex::sim
