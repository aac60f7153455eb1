// The controller's 16-byte identity record.
#pragma once

#include <cstdint>

namespace orvex {

struct ControllerInfo {
    static constexpr int Size = 16;

    uint16_t bootVersion = 0;
    uint16_t firmwareVersion = 0;
    uint16_t ramSizeKb = 0;
    uint32_t mcuSpeed = 0;
    uint32_t fpgaSpeed = 0;
    uint16_t unused = 0;

    // Stores one received byte at its little-endian offset (0..15).
    void StoreByte(int offset, uint8_t value);
    // All 16 bytes zero.
    void Zero() { *this = ControllerInfo{}; }
    // The cleared state after a failed read: all zero but mcuSpeed = 1.
    void Clear()
    {
        Zero();
        mcuSpeed = 1;
    }
};

} // namespace orvex
