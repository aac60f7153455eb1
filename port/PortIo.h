// One byte in or out at an absolute I/O address: what every port backend provides.
#pragma once

#include <cstdint>

namespace orvex {

class PortIo {
public:
    virtual ~PortIo() = default;
    virtual uint8_t Read(uint16_t address) = 0;
    virtual void Write(uint16_t address, uint8_t value) = 0;
};

} // namespace orvex
