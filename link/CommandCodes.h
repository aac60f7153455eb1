// The controller's command codes: what the host sends and the virtual board answers. Each
// code is followed by a fixed number of argument bytes and answered with a fixed number of
// reply bytes; 16-bit arguments go low byte first.
#pragma once

#include <array>
#include <cstdint>

namespace orvex {

enum CommandCode : uint8_t {
    // No arguments, no reply. Between commands it does nothing, so a few of them complete
    // whatever arguments a broken-off command still waits for and end an echo run. The
    // preamble of three before a query or an update: up to two fill the one or two argument
    // bytes most commands take, and the last then arrives as a command of its own.
    CmdNop = 0x00,
    CmdReadInfo = 0x01,   // reply: the 16 bytes of ControllerInfo
    CmdReadSerial = 0x02, // reply: 16 bytes of serial number, then a status byte (0 = valid)
    CmdOpenUpdate = 0x03, // the boot loader answers 'A'
    CmdWriteBlock = 0x05, // BlockSize data bytes, then 1; reply: their sum modulo 256
    CmdWriteRegister = 0x06, // register, value; reply: one byte
    CmdReadRegister = 0x07,  // register; reply: its value
    CmdReadMemory = 0x09,    // selector, 16-bit count; reply: count bytes, then 0xFF plus their sum
    CmdTimerWait = 0x0C,     // wait in timer units; reply: 0 when the wait is over
    CmdSetPullup = 0x0D,     // level 0 or 1; reply: 0 once the inputs are pulled there
    CmdCountPattern = 0x0E,  // 16-bit count; reply: count bytes 0, 1, 2, ... (low 8 bits)
    CmdSetupSerial = 0x11,   // 16-bit baud divisor, data bits, parity, stop bits; reply: one byte
    CmdSerialReceive = 0x12, // reply: the character the serial port received
    CmdSerialTransmit = 0x14, // character; no reply
    CmdSerialStatus = 0x16,  // reply: bit 7 set while a received character waits
    CmdQuerySerial = 0x17,   // reply: one byte
    CmdEcho = 0x1A,          // every following byte echoed; CmdNop ends the run with one reply byte
    CmdSetPwm = 0x1B,        // PWM value; reply: 0
    CmdReadCrc = 0x1C,       // reply: 6 bytes of CRC values, then a status byte (0 = valid)
    CmdWriteLowRegister = 0x20, // + register 0..7; value; reply: one byte
    CmdReadLowRegister = 0x28,  // + register 0..7; reply: its value
    CmdUpdateDescriptor = 0x34, // 16-byte update descriptor, block count, blocks
    CmdLargeRam = 0x58,         // 'X', followed by LargeRamArguments; reply: 0 when taken
    CmdUnlockF = 0x46,          // 'F', 'W', 'U' in that order unlock the update; no reply
    CmdUnlockW = 0x57,
    CmdUnlockU = 0x55,
};

// In the reply to CmdSerialStatus: a received character waits.
constexpr uint8_t SerialCharacterWaiting = 0x80;

// Registers below this have one-byte read and write commands of their own.
constexpr int LowRegisters = 8;

// What follows CmdLargeRam: "WE" completes the code word "XWE" that guards the setting, and
// the three bytes after it make the firmware take the larger memory as its RAM size.
constexpr std::array<uint8_t, 5> LargeRamArguments = {'W', 'E', 0x10, 0x00, 0x20};

} // namespace orvex
