// The parallel port's registers and their bits, by the standard PC layout: the one vocabulary
// of the link, the port backends and the virtual board.
#pragma once

#include <cstdint>

namespace orvex {

// Register offsets from PortBase.
enum PortRegister : uint16_t {
    RegData = 0,
    RegStatus = 1,
    RegControl = 2,
    RegEppData = 4,
    RegEcr = 0x402, // the ECP extended control register
};

// Status register: the lines the controller drives, and the port chip's EPP time-out.
enum StatusBit : uint8_t {
    StatusBusy = 0x80,   // BUSY: the controller acknowledges a byte (BiDir)
    StatusAck = 0x40,    // ACK, the link's INTR: the controller has a byte for the host
    StatusPe = 0x20,     // PE: the controller is ready to take a byte
    StatusSelect = 0x10, // SELECT
    StatusError = 0x08,  // ERROR
    StatusEppTimeout = 0x01, // set by the port chip when an EPP cycle timed out
};

// Control register: the lines the host drives. A set bit asserts its line, except INIT,
// which is asserted low: the bit set keeps it released.
enum ControlBit : uint8_t {
    ControlStrobe = 0x01,    // STROBE
    ControlAutoFeed = 0x02,  // AUTOFEED
    ControlNoInit = 0x04,    // INIT released; clear, INIT holds the controller in reset
    ControlSelectIn = 0x08,  // SELECT IN
    ControlIrqEnable = 0x10, // the port chip's interrupt on ACK
    ControlReverse = 0x20,   // direction: the data lines are inputs
};

// The port at rest: every line released, the data lines driven by the host.
constexpr uint8_t ControlIdle = ControlNoInit;
// Every line released with the data lines turned to inputs: a chip with an ECR runs an EPP
// read cycle only so (as the kernel's own EPP read sets it up), an EPP write only at ControlIdle.
constexpr uint8_t ControlEppRead = ControlNoInit | ControlReverse;
// The control bits that drive lines of the cable; the others set up the port chip.
constexpr uint8_t ControlLines = ControlStrobe | ControlAutoFeed | ControlNoInit | ControlSelectIn;
// The control bits such a chip compares before it runs an EPP cycle.
constexpr uint8_t ControlEppCycleMask = ControlLines | ControlReverse;

// Extended control register: the port chip's mode, in bits 7..5.
enum EcrMode : uint8_t {
    EcrModeMask = 0xE0,
    EcrStandard = 0x00,        // SPP: outputs only
    EcrPs2Byte = 0x20,         // PS/2 byte mode: the data lines turn around (BiDir)
    EcrParallelFifo = 0x40,    // fast Centronics through the FIFO
    EcrEcp = 0x60,
    EcrEpp = 0x80,             // the chip runs each byte's strobe handshake
    EcrFifoTest = 0xC0,
    EcrConfiguration = 0xE0,
};

} // namespace orvex
