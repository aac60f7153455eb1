// Raw register access on the selected port: PortIn, PortOut and the output gate.
#pragma once

#include <cstdint>

#include "port/PortIo.h"
#include "port/PortRegisters.h"

namespace orvex {

class Port {
public:
    explicit Port(PortIo& io) : io_(io.Target()) {}

    uint8_t PortIn(uint16_t port) { return io_.Read(port); }
    void PortOut(uint16_t port, uint8_t value)
    {
        if (PortAccessReady)
            io_.Write(port, value);
    }

    uint16_t PortBase = 0;
    bool PortAccessReady = false;

private:
    PortIo& io_;
};

} // namespace orvex
