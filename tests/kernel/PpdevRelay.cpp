/*
 * Relays ppdev requests and device reads and writes onto a PortIo board's parallel-port registers
 * at Base. Request lets PPCLAIM and PPSETMODE through at any time and refuses everything else
 * until the port is claimed; a claim resets mode_, lines_ and reverse_ and sets the board to
 * match. Read and Write run one EPP cycle per byte through EppRegister and EndEppCycle, both of
 * which depend on the mode PPSETMODE stored.
 */
#include "tests/kernel/PpdevRelay.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>

#include "port/PortRegisters.h"

namespace orvex::kernel {

namespace {

// Offset of the EPP address register from Base, which is 0x37B on LPT1.
constexpr uint16_t EppAddressRegister = 3;

} // namespace

int PpdevRelay::Request(unsigned long request, void* arg)
{
    // A second claim without a release in between is refused.
    if (request == PPCLAIM) {
        if (claimed_)
            return -EINVAL;
        Claim();
        return 0;
    }
    if (request == PPSETMODE) {
        // The mode is only stored here and takes effect at the next Read or Write, with no access
        // to the board.
        mode_ = *static_cast<int*>(arg);
        return 0;
    }
    if (!claimed_)
        return -EINVAL;
    // Byte requests use arg as one byte; PPDATADIR reads it as an int instead.
    auto* byte = static_cast<uint8_t*>(arg);
    switch (request) {
    case PPRELEASE:
        claimed_ = false;
        return 0;
    case PPRDATA:
        *byte = board_.Read(Base + RegData);
        return 0;
    case PPWDATA:
        board_.Write(Base + RegData, *byte);
        return 0;
    case PPRSTATUS:
        *byte = board_.Read(Base + RegStatus);
        return 0;
    case PPWCONTROL: // the direction comes by PPDATADIR alone
        lines_ = *byte & ControlLines;
        WriteControl();
        return 0;
    case PPDATADIR:
        reverse_ = *static_cast<int*>(arg) != 0;
        WriteControl();
        return 0;
    default:
        return -EINVAL;
    }
}

ssize_t PpdevRelay::Read(uint8_t* buffer, size_t count)
{
    const int reg = EppRegister();
    if (reg < 0)
        return -EINVAL;
    size_t done = 0;
    // A byte counts only if its cycle did not time out. The timed-out byte is left unwritten and
    // the count so far is returned, which is 0 when the first cycle fails.
    for (; done < count; ++done) {
        board_.Write(Base + RegEcr, EcrEpp);
        const uint8_t value = board_.Read(static_cast<uint16_t>(Base + reg));
        if (EndEppCycle())
            break;
        buffer[done] = value;
    }
    return static_cast<ssize_t>(done);
}

ssize_t PpdevRelay::Write(const uint8_t* buffer, size_t count)
{
    const int reg = EppRegister();
    if (reg < 0)
        return -EINVAL;
    size_t done = 0;
    for (; done < count; ++done) {
        board_.Write(Base + RegEcr, EcrEpp);
        board_.Write(static_cast<uint16_t>(Base + reg), buffer[done]);
        if (EndEppCycle())
            break;
    }
    return static_cast<ssize_t>(done);
}

void PpdevRelay::Claim()
{
    claimed_ = true;
    mode_ = IEEE1284_MODE_COMPAT;
    // QEMU takes the port to be as its reset leaves it (data 0xFF, SELECT IN and INIT
    // released) and passes on only changes, so the board is brought there.
    lines_ = ControlSelectIn | ControlNoInit;
    reverse_ = false;
    board_.Write(Base + RegEcr, EcrPs2Byte);
    board_.Write(Base + RegData, 0xFF);
    WriteControl();
}

void PpdevRelay::WriteControl()
{
    board_.Write(Base + RegControl, static_cast<uint8_t>(lines_ | (reverse_ ? ControlReverse : 0)));
}

int PpdevRelay::EppRegister() const
{
    // Only EPP mode, alone or with IEEE1284_ADDR, has a register; any other flag gives -1, and
    // Read and Write then return -EINVAL.
    if ((mode_ & ~IEEE1284_ADDR) != IEEE1284_MODE_EPP)
        return -1;
    return (mode_ & IEEE1284_ADDR) ? EppAddressRegister : static_cast<int>(RegEppData);
}

bool PpdevRelay::EndEppCycle()
{
    const bool timedOut = board_.Read(Base + RegStatus) & StatusEppTimeout;
    // Writing the bit back clears the board's time-out, so the next cycle starts clear.
    if (timedOut)
        board_.Write(Base + RegStatus, StatusEppTimeout);
    // The board returns to PS/2 byte mode after every cycle, whether it timed out or not.
    board_.Write(Base + RegEcr, EcrPs2Byte);
    return timedOut;
}

} // namespace orvex::kernel
