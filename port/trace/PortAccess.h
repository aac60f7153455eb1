// One register access as the trace hands it from the run to its writer.
#pragma once

#include <cstdint>

namespace orvex {

// One access in 8 bytes, to keep the run's stores few: the ticks since the access before in
// the high half, and the address, the value and the kind in the low half, which is also what
// tells a repeated access (see key). A step too long for its half goes first on its own.
class PortAccess {
public:
    enum Kind : uint8_t {
        Read,
        Write,
        Base,   // the port list changed: entry value is now at address
        Close,  // the port is closed: settle the lines and write out the file
        Elapse, // only time passes
    };
    static constexpr int StepBits = 32; // 4 s of nanoseconds

    static uint32_t Key(uint16_t address, uint8_t value, Kind kind)
    {
        return static_cast<uint32_t>(address) << 16 | static_cast<uint32_t>(value) << 8 | kind;
    }
    static PortAccess Of(uint64_t step, uint32_t key) { return PortAccess{step << 32 | key}; }
    static PortAccess Elapsed(uint64_t step) { return PortAccess{step << 8 | Elapse}; }

    Kind kind() const { return static_cast<Kind>(bits & 0xFF); }
    uint64_t step() const { return kind() == Elapse ? bits >> 8 : bits >> 32; }
    uint16_t address() const { return static_cast<uint16_t>(bits >> 16); }
    uint8_t value() const { return static_cast<uint8_t>(bits >> 8); }

    uint64_t bits;
};

} // namespace orvex
