// The process's own port instructions and the per-range permission that lets it run them.
#pragma once

#include <cstdint>

namespace orvex {

class DirectIo {
public:
    virtual ~DirectIo() = default;
    // Grants (on) or withdraws (off) count addresses from first; 0 or the errno value.
    virtual int Permit(uint16_t first, unsigned count, bool on) = 0;
    virtual bool HasRawIoCapability() = 0;
    virtual uint8_t In(uint16_t address) = 0;
    virtual void Out(uint16_t address, uint8_t value) = 0;
};

} // namespace orvex
