// The machine's parallel ports by LPT number.
#pragma once

#include <array>
#include <cstdint>

namespace orvex {

struct ParallelPortList {
    // Base address of LPT0..LPT8; 0 = absent.
    std::array<uint16_t, 9> Base{};
    int Count = 0;
};

} // namespace orvex
