// The processor's in and out instructions on an I/O address (Windows, once access is granted).
#pragma once

#include "port/PortIo.h"

namespace orvex {

class X86PortInstructions final : public PortIo {
public:
    uint8_t Read(uint16_t address) override
    {
        uint8_t value;
        __asm__ volatile("inb %w1, %b0" : "=a"(value) : "Nd"(address));
        return value;
    }
    void Write(uint16_t address, uint8_t value) override
    {
        __asm__ volatile("outb %b0, %w1" : : "a"(value), "Nd"(address));
    }
};

} // namespace orvex
