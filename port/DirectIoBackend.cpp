/*
 * Drives a parallel port by the process's own in/out instructions once ioperm grants two ranges:
 * the eight registers at the port's base and three bytes of its ECP block. OpenIoAccess scans the
 * ports under rootDir, fills the port list and grants the ranges of the start-up LPT. Read and
 * Write then go through Translate, which maps a link address onto a granted register. Withdraw
 * gives both ranges back; it runs on a refusal, on CloseIoAccess and from the destructor.
 */
#include "port/DirectIoBackend.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Format.h"
#include "port/LinuxPorts.h"

namespace orvex {

namespace {

constexpr unsigned BaseRegisters = 8;
constexpr uint16_t EcpOffset = 0x400;
constexpr unsigned EcpRegisters = 3;

} // namespace

std::string KernelLockdownMode(const std::string& rootDir)
{
    std::ifstream in(std::filesystem::path(rootDir) / "sys/kernel/security/lockdown");
    std::string text;
    std::getline(in, text);
    // The lockdown file lists every mode and brackets the active one, so the text between '[' and
    // ']' is returned. A missing file leaves text empty, both finds fail, and the result is empty.
    const size_t open = text.find('[');
    const size_t close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

DirectIoBackend::DirectIoBackend(std::unique_ptr<DirectIo> io, int lptNumber, std::string rootDir)
    : io_(std::move(io)), lptNumber_(lptNumber), rootDir_(std::move(rootDir))
{
}

DirectIoBackend::~DirectIoBackend()
{
    Withdraw();
}

bool DirectIoBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    const std::vector<LinuxParport> found = ScanPortsLinux(rootDir_);
    DetectParallelPorts(found, ports);
    refusal_.clear();
    const LinuxParport* port = FindParport(found, lptNumber_);
    if (port) {
        base_ = port->base;
        // A card with its own high base keeps the ECP block there; otherwise the block sits at
        // base + 0x400, so a base of 0x378 gives 0x778.
        ecpBlock_ = port->highBase ? port->highBase : static_cast<uint16_t>(port->base + EcpOffset);
        int error = io_->Permit(base_, BaseRegisters, true);
        baseGranted_ = error == 0;
        // The ECP range is asked for only after the base range was granted, so a set ecpGranted_
        // means both ranges are held.
        if (!error) {
            error = io_->Permit(ecpBlock_, EcpRegisters, true);
            ecpGranted_ = error == 0;
        }
        // Whatever was granted is withdrawn first. The cause is then picked in order: an active
        // lockdown, a missing capability, else the errno text.
        if (error) {
            Withdraw();
            const std::string lockdown = KernelLockdownMode(rootDir_);
            std::string cause;
            if (!lockdown.empty() && lockdown != "none")
                cause = "the kernel is locked down (" + lockdown + ")";
            else if (!io_->HasRawIoCapability())
                cause = "the process lacks CAP_SYS_RAWIO";
            else
                cause = std::strerror(error);
            refusal_ = Format("ioperm refused for LPT%d at %04XH: %s; use ppdev instead (%s, group lp)",
                              lptNumber_, base_, cause.c_str(), ParportDevicePath(rootDir_, lptNumber_).c_str());
            return false;
        }
    }
    // This is also reached when the start-up LPT is not detected. Nothing is granted then, so
    // Translate returns -1, reads give 0xFF and writes are dropped.
    portAccessReady = true;
    return true;
}

void DirectIoBackend::CloseIoAccess(bool& portAccessReady)
{
    // After the withdrawal an in/out instruction would fault: the gate closes with it.
    Withdraw();
    portAccessReady = false;
}

void DirectIoBackend::Withdraw()
{
    if (ecpGranted_)
        io_->Permit(ecpBlock_, EcpRegisters, false);
    if (baseGranted_)
        io_->Permit(base_, BaseRegisters, false);
    ecpGranted_ = baseGranted_ = false;
}

int DirectIoBackend::Translate(uint16_t address) const
{
    if (!ecpGranted_)
        return -1;
    // The offset wraps in 16 bits, so addresses below base fall outside both ranges. With base
    // 0x378, address 0x77A is offset 0x402 and maps to ecpBlock_ + 2.
    const uint16_t offset = static_cast<uint16_t>(address - base_);
    if (offset < BaseRegisters)
        return address;
    if (offset >= EcpOffset && offset < EcpOffset + EcpRegisters)
        return ecpBlock_ + (offset - EcpOffset);
    return -1;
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
