// Tools > Information: the controller's identity, serial number and CRC values into the log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvex {

class Log;
struct System;

// A reply of N bytes closed by a status byte, as it was received.
template <std::size_t N>
struct StatusReply {
    std::array<uint8_t, N> bytes{};
    bool complete = false; // all N bytes arrived
    int status = -1;       // the status byte; -1 when it did not come
    bool Valid() const { return complete && status == 0; }
};

// The serial number (command 2) and the CRC values (command 28) as read.
struct SerialAndCrc {
    StatusReply<16> serial;
    StatusReply<6> crc;
};

// The command; returns what it read besides ControllerInfo.
SerialAndCrc ShowInformation(System& sys, Log& log);

// The command's serial-number and CRC steps without the log, for a record of the controller.
SerialAndCrc ReadSerialAndCrc(System& sys);

} // namespace orvex
