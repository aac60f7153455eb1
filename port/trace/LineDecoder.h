// Register accesses turned into the port's lines, written as a Value Change Dump on the board's
// clock. Only the registers of the ports listed are decoded; the lines are those of the last
// port addressed.
//
// Signals, as the pins carry them (a leading n means active low):
//   control register  nStrobe, nAutoFd, nInit, nSelectIn, and Dir (1 = data lines are inputs)
//   status register   nAck, Busy (the inverse of status bit 7), PE, Select, nError, and
//                     Timeout (status bit 0, the EPP time-out)
//   data lines        D[7:0], written or read through the data register or an EPP cycle
//   EPP data          EppData[7:0], the byte of the last EPP data cycle
//   ECR               EcrMode[2:0], the chip mode (1 PS/2 byte mode, 4 EPP)
// An EPP data cycle also pulses the lines the port chip drives for it: nAutoFd (nDataStb)
// low, and for a write nStrobe (nWrite) low, until halfway to the next access.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "port/trace/AccessQueue.h"
#include "port/trace/VcdWriter.h"

namespace orvex {

class LineDecoder {
public:
    LineDecoder();

    // Starts the file, at time 0, on a clock of frequency ticks per second (0: none); each access
    // carries its ticks since the one before. False with a one-line reason.
    bool Open(const std::string& path, uint64_t frequency, std::string& error);
    void SetBases(const std::array<uint16_t, 9>& bases) { bases_ = bases; }
    // A block of accesses, in the order they happened.
    void Decode(const PortAccess* accesses, size_t count);
    // Writes out what the file's buffer holds.
    void Flush() { vcd_.Flush(); }
    // Empty while every write succeeded.
    const std::string& failure() const { return vcd_.failure(); }

private:
    enum Signal : uint8_t {
        NStrobe, NAutoFd, NInit, NSelectIn, Dir, NAck, Busy, Pe, Select, NError, Timeout, Data, EppData, EcrMode,
        SignalCount
    };

    // The single lines of one register as a byte laid out like the register, each line's level
    // at its bit: one comparison of bytes tells which lines change, and they go out in the
    // order of their bits.
    struct Lines {
        uint8_t levels = 0; // as the file shows them
        uint8_t shown = 0;  // the lines the file has shown at all; the others are still x
    };
    using LineIds = std::array<char, 8>; // the signal at each bit of a register's lines
    static const LineIds StatusIds;
    static const LineIds ControlIds;

    // By value: a record in the block could alias the bytes written, and would be read again.
    void Decode(PortAccess access);
    void Record(uint16_t address, uint8_t value, bool write);
    bool SwitchPort(uint16_t address);
    // What writes changes takes the file's cursor (see VcdWriter::Begin) and returns it moved on.
    char* DecodeRegister(char* out, uint16_t address, uint8_t value, bool write, uint64_t now);
    char* SetLines(char* out, Lines& lines, const LineIds& ids, uint8_t levels, uint8_t which, uint64_t time);
    char* SetBus(char* out, Signal bus, uint8_t value, uint64_t time);
    char* EppCycle(char* out, uint8_t value, bool write, uint64_t time);
    char* EndPulse(char* out, uint64_t now);
    uint64_t TimeOf(uint64_t ticks) const;

    VcdWriter vcd_;
    uint64_t frequency_ = 0;
    uint64_t unitNs_ = 1;        // the timescale: fine enough for half a tick, no finer
    uint64_t unitsPerTick_ = 0;  // when a tick is a whole number of units; else 0
    std::array<uint16_t, 9> bases_{};
    // The port addressed last; at first above every address, so that no offset from it is a register.
    uint32_t lastBase_ = 0x10000;
    Lines statusLines_;
    Lines controlLines_;
    std::array<int, SignalCount - Data> busValues_; // from Data on; -1 = not yet seen
    int control_ = -1;           // the last control byte seen, which the strobes go back to
    uint64_t ticks_ = 0;         // the access being decoded, in ticks since the file's start
    bool pulse_ = false;         // an EPP cycle's strobes are down since pulseTime_
    uint64_t pulseTime_ = 0;
};

} // namespace orvex
