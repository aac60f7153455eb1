// libFuzzer target for the board side of the board socket: any bytes from a client, in the
// pieces the input's first byte chooses, carried out on a fresh virtual board.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Board.h"
#include "sim/BoardMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 16;
    orvex::sim::Board board;
    std::vector<uint8_t> held;
    std::vector<uint8_t> answers;
    size_t reads = 0;
    for (size_t at = 1; at < size; at += piece) {
        const size_t end = at + piece < size ? at + piece : size;
        held.insert(held.end(), data + at, data + end);
        for (size_t i = at; i < end; ++i)
            reads += data[i] == 0x52; // an upper bound on the reads among them
        const orvex::sim::TakenMessages taken = orvex::sim::TakeMessages(board, held.data(), held.size(), answers);
        if (taken.used > held.size() || answers.size() > reads)
            __builtin_trap();
        if (taken.unknown)
            return 0;
        // What stays behind is the start of one message, never a whole one.
        if (held.size() - taken.used >= 4)
            __builtin_trap();
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(taken.used));
    }
    return 0;
}
