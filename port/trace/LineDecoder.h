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

    // Starts the file; time 0 is startTicks on a clock of frequency ticks per second (0: none).
    // False with a one-line reason.
    bool Open(const std::string& path, uint64_t frequency, uint64_t startTicks, std::string& error);
    void SetBases(const std::array<uint16_t, 9>& bases) { bases_ = bases; }
    void Decode(const PortAccess& access);
    // Writes out what the file's buffer holds.
    void Flush() { vcd_.Flush(); }
    // Empty while every write succeeded.
    const std::string& failure() const { return vcd_.failure(); }

private:
    enum Signal : uint8_t {
        NStrobe, NAutoFd, NInit, NSelectIn, Dir, NAck, Busy, Pe, Select, NError, Timeout, Data, EppData, EcrMode,
        SignalCount
    };

    void Record(uint16_t address, uint8_t value, bool write);
    int RegisterOf(uint16_t address);
    void Set(Signal signal, unsigned value);
    void SetControlLines(uint8_t control);
    void EppCycle(uint8_t value, bool write);
    uint64_t Now();
    void EndPulse();

    VcdWriter vcd_;
    uint64_t startTicks_ = 0;
    uint64_t frequency_ = 0;
    uint64_t unitNs_ = 1;        // the timescale: fine enough for half a tick, no finer
    uint64_t unitsPerTick_ = 0;  // when a tick is a whole number of units; else 0
    std::array<uint16_t, 9> bases_{};
    uint16_t lastBase_ = 0;
    std::array<int, SignalCount> current_{}; // -1 = not yet seen
    int status_ = -1;   // the last status byte read, and control byte seen: most accesses
    int control_ = -1;  // repeat them, and then nothing needs decoding
    uint64_t ticks_ = 0;         // the clock at the access being decoded: the steps added up
    uint64_t accessTime_ = 0;    // its time in the file's units, once converted
    bool accessTimed_ = false;
    bool pulse_ = false;         // an EPP cycle's strobes are down since pulseTime_
    uint64_t pulseTime_ = 0;
};

} // namespace orvex
