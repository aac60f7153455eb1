/*
 * Serves the link's register accesses through the ppdev device of the claimed port. Take opens and
 * exclusively claims a device and clears the state kept beside it; GiveUp releases it. Read and
 * Write route each address through ClaimedOffset, then turn it into a ppdev ioctl, a one-byte
 * device transfer for EPP data, or a remembered value for the ECR and the upper control bits.
 */
#include "port/linux/PpdevBackend.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>

#include "base/Format.h"
#include "port/PortRegisters.h"

namespace orvex {

namespace {

// The port mode that an extended control register value selects; -1 for the test and
// configuration modes, which have no ppdev counterpart.
int ModeForEcr(uint8_t ecr)
{
    // Only the mode field of the register picks the mode; the other ECR bits do not affect the
    // result.
    switch (ecr & EcrModeMask) {
    case EcrStandard:
    case EcrParallelFifo:
        return IEEE1284_MODE_COMPAT;
    case EcrPs2Byte:
        return IEEE1284_MODE_BYTE;
    case EcrEcp:
        return IEEE1284_MODE_ECP;
    case EcrEpp:
        return IEEE1284_MODE_EPP;
    default:
        return -1;
    }
}

std::string OpenHint(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return " (is the ppdev module loaded?)";
    case EACCES:
    case EPERM:
        return " (add the user to group lp)";
    default:
        return {};
    }
}

} // namespace

PpdevBackend::PpdevBackend(std::unique_ptr<ParportDevice> device, int lptNumber, std::string rootDir)
    : LinkFollowingBackend(lptNumber, std::move(rootDir)), device_(std::move(device)),
      path_(ParportDevicePath(rootDir_, lptNumber))
{
}

PpdevBackend::~PpdevBackend()
{
    GiveUp();
}

bool PpdevBackend::Take(const LinuxParport& port)
{
    path_ = ParportDevicePath(rootDir_, port.lptNumber);
    // What ppdev does not keep belongs to the port just left.
    controlHigh_ = 0;
    reverse_ = -1;
    ecr_ = 0;
    eppTimeout_ = false;

    if (const int error = device_->Open(path_)) {
        refusal_ = Format("cannot open %s: %s%s", path_.c_str(), std::strerror(error), OpenHint(error).c_str());
        return false;
    }
    // Claiming is tried only after exclusive access is granted; on either failure the device is
    // closed again.
    int error = device_->Ioctl(PPEXCL, nullptr);
    if (!error)
        error = device_->Ioctl(PPCLAIM, nullptr);
    if (error) {
        refusal_ = Format("cannot claim %s for exclusive use: %s%s", path_.c_str(), std::strerror(error),
                          error == EBUSY ? " (another driver, such as lp, holds the port)" : "");
        device_->Close();
        return false;
    }
    claimed_ = true;
    return true;
}

void PpdevBackend::GiveUp()
{
    // Nothing to release after a refused Take or a second call, so the destructor may always call
    // this.
    if (!claimed_)
        return;
    device_->Ioctl(PPRELEASE, nullptr);
    device_->Close();
    claimed_ = false;
}

int PpdevBackend::ClaimedOffset(uint16_t address)
{
    // Route runs before claimed_ is read, so the check sees the port that Route left in use.
    const int offset = Route(address);
    return claimed_ ? offset : -1;
}

uint8_t PpdevBackend::ReadRequest(unsigned long request)
{
    // Preset to 0xFF, so a request that leaves the byte unwritten reads as an empty bus.
    unsigned char value = 0xFF;
    device_->Ioctl(request, &value);
    return value;
}

void PpdevBackend::WriteRequest(unsigned long request, uint8_t value)
{
    unsigned char v = value;
    device_->Ioctl(request, &v);
}

uint8_t PpdevBackend::Read(uint16_t address)
{
    switch (ClaimedOffset(address)) {
    case RegData:
        return ReadRequest(PPRDATA);
    case RegStatus:
        return static_cast<uint8_t>(ReadRequest(PPRSTATUS) | (eppTimeout_ ? StatusEppTimeout : 0));
    case RegControl:
        // Only the ControlLines bits come from ppdev; the other bits are those of the last control
        // write.
        return static_cast<uint8_t>((ReadRequest(PPRCONTROL) & ControlLines) | controlHigh_);
    case RegEppData: {
        unsigned char value = 0xFF;
        // A short EPP read sets the time-out flag that the next status read shows.
        if (device_->Read(&value, 1) != 1) {
            eppTimeout_ = true;
            return 0xFF;
        }
        return value;
    }
    case RegEcr:
        // The ECR is not read from the port; the last value written is returned, 0 after Take.
        return ecr_;
    // Also reached with -1 when no port is claimed or nothing serves the address.
    default:
        return 0xFF;
    }
}

void PpdevBackend::Write(uint16_t address, uint8_t value)
{
    switch (ClaimedOffset(address)) {
    case RegData:
        WriteRequest(PPWDATA, value);
        break;
    case RegStatus:
        // Port chips clear the EPP time-out on a status write; the kernel clears its own.
        eppTimeout_ = false;
        break;
    case RegControl: {
        controlHigh_ = static_cast<uint8_t>(value & ~ControlLines);
        // PPDATADIR is issued only when the reverse bit changes; since Take sets reverse_ to -1,
        // the first control write after it always issues it.
        const int reverse = (value & ControlReverse) ? 1 : 0;
        if (reverse != reverse_) {
            int arg = reverse;
            device_->Ioctl(PPDATADIR, &arg);
            reverse_ = reverse;
        }
        WriteRequest(PPWCONTROL, value & ControlLines);
        break;
    }
    case RegEppData: {
        const unsigned char v = value;
        if (device_->Write(&v, 1) != 1)
            eppTimeout_ = true;
        break;
    }
    case RegEcr: {
        ecr_ = value;
        // Test and configuration modes give -1: the value is kept for reads, but ppdev's mode
        // stays as it was.
        int mode = ModeForEcr(value);
        if (mode >= 0)
            device_->Ioctl(PPSETMODE, &mode);
        break;
    }
    default:
        break;
    }
}

} // namespace orvex
