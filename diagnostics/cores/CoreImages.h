// The test cores' bytes, built in from io_test_core.bin and ram_test_core.bin.
#pragma once

#include <array>
#include <cstdint>

namespace orvex {

constexpr int CoreImageSize = 5120; // one block

using CoreImage = std::array<uint8_t, CoreImageSize>;

extern const CoreImage IoTestCore;
extern const CoreImage RamTestCore;

} // namespace orvex
