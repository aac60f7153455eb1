/*
 * Carries the link's register accesses out with the process's own in/out instructions, with ioperm
 * grants held on one port at a time. LinkFollowingBackend decides which port is in use and calls
 * Take and GiveUp as it moves. Take grants the eight base registers and then the ECP block, and on
 * a refusal explains it in refusal_. Read and Write pass each address through Route, which may
 * move the grant, and then map it onto the granted register.
 */
#include "port/linux/DirectIoBackend.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Format.h"
#include "port/linux/LinuxPortRanges.h"

namespace orvex {

std::string KernelLockdownMode(const std::string& rootDir)
{
    std::ifstream in(std::filesystem::path(rootDir) / "sys/kernel/security/lockdown");
    std::string text;
    std::getline(in, text);
    const size_t open = text.find('[');
    const size_t close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

DirectIoBackend::DirectIoBackend(std::unique_ptr<DirectIo> io, int lptNumber, std::string rootDir)
    : LinkFollowingBackend(lptNumber, std::move(rootDir)), io_(std::move(io))
{
}

DirectIoBackend::~DirectIoBackend()
{
    GiveUp();
}

bool DirectIoBackend::Take(const LinuxParport& port)
{
    ecpBlock_ = EcpBlock(port);
    // The ECP range is requested only once the base range is granted, so a set ecpGranted_ means
    // both ranges are held.
    int error = io_->Permit(base_, PortRegisterCount, true);
    baseGranted_ = error == 0;
    if (!error) {
        error = io_->Permit(ecpBlock_, EcpRegisterCount, true);
        ecpGranted_ = error == 0;
    }
    if (!error)
        return true;
    GiveUp();
    // A lockdown mode other than none is named first, then a missing CAP_SYS_RAWIO, and only
    // otherwise the errno text of the failed ioperm.
    const std::string lockdown = KernelLockdownMode(rootDir_);
    std::string cause;
    if (!lockdown.empty() && lockdown != "none")
        cause = "the kernel is locked down (" + lockdown + ")";
    else if (!io_->HasRawIoCapability())
        cause = "the process lacks CAP_SYS_RAWIO";
    else
        cause = std::strerror(error);
    refusal_ = Format("ioperm refused for LPT%d at %04XH: %s; use ppdev instead (%s, group lp)", port.lptNumber,
                      base_, cause.c_str(), ParportDevicePath(rootDir_, port.lptNumber).c_str());
    return false;
}

void DirectIoBackend::GiveUp()
{
    if (ecpGranted_)
        io_->Permit(ecpBlock_, EcpRegisterCount, false);
    if (baseGranted_)
        io_->Permit(base_, PortRegisterCount, false);
    ecpGranted_ = baseGranted_ = false;
}

int DirectIoBackend::Translate(uint16_t address)
{
    const int offset = Route(address);
    // Route may have moved base_ to a port whose grant was refused; the ecpGranted_ check then
    // yields -1, so reads give 0xFF and writes are dropped.
    if (offset < 0 || !ecpGranted_)
        return -1;
    // With base 0x378 and a high base of 0xE000, address 0x77A is offset 0x402 and becomes 0xE002.
    return offset < static_cast<int>(PortRegisterCount) ? address : ecpBlock_ + (offset - EcpOffset);
}

uint8_t DirectIoBackend::Read(uint16_t address)
{
    const int target = Translate(address);
    return target < 0 ? 0xFF : io_->In(static_cast<uint16_t>(target));
}

void DirectIoBackend::Write(uint16_t address, uint8_t value)
{
    const int target = Translate(address);
    if (target >= 0)
        io_->Out(static_cast<uint16_t>(target), value);
}

} // namespace orvex
