// QEMU's parallel port, in its "hardware" mode, drives a host port through the ppdev requests
// and read()/write() of /dev/parportN. PpdevRelay answers them from a board's registers (a
// board-socket board: LPT1 at 0x378) as a PS/2 and EPP port chip would: the board stays in PS/2
// byte mode and is switched to EPP for each EPP cycle alone, because QEMU asks for EPP mode
// once and never back. An EPP cycle that the board times out ends the transfer short, which
// QEMU shows the guest as its own EPP time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "port/PortIo.h"

namespace orvex::kernel {

class PpdevRelay {
public:
    static constexpr uint16_t Base = 0x378;

    explicit PpdevRelay(PortIo& board) : board_(board) {}

    // One request as ioctl() takes it: 0, or -errno as ppdev refuses it.
    int Request(unsigned long request, void* arg);
    // read() and write() on the device: EPP cycles, one per byte, in EPP mode (address
    // cycles with IEEE1284_ADDR); the bytes moved, or -errno.
    ssize_t Read(uint8_t* buffer, size_t count);
    ssize_t Write(const uint8_t* buffer, size_t count);

private:
    void Claim();
    void WriteControl();
    // The EPP register the mode's cycles go to; -1 outside EPP mode.
    int EppRegister() const;
    // Ends an EPP cycle: true when the board timed it out (its time-out is cleared again).
    bool EndEppCycle();

    PortIo& board_;
    bool claimed_ = false;
    int mode_ = 0;
    uint8_t lines_ = 0;    // the four control lines, as QEMU last wrote them
    bool reverse_ = false; // data lines are inputs
};

} // namespace orvex::kernel
