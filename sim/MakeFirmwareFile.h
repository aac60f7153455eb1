// Builds a BFW file around a firmware image for this board's boot loader: the update
// descriptor in its layout (BootLoader.h; the rest of the descriptor is 0); each record's
// trailing byte is the sum of its 64 data bytes modulo 256. Header bytes 0-4 carry "BFW" and
// the layout number 1; the other uninterpreted bytes are 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvex::sim {

// A stand-in image of the given length, the same on every run, for files made without one.
std::vector<uint8_t> PatternImage(size_t length);

// nullopt when the image is longer than FirmwareMaxCodeLength.
std::optional<std::vector<uint8_t>> MakeFirmwareFile(uint16_t version, std::span<const uint8_t> image);

} // namespace orvex::sim
