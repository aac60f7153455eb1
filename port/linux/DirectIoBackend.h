// Port access by the process's own in/out instructions, permitted by ioperm on exactly the
// registers of the port in use: base..base+7 and the three bytes of the ECP block. The grant
// follows the link: an access to another detected port moves it there.
#pragma once

#include <memory>
#include <string>

#include "port/linux/DirectIo.h"
#include "port/linux/LinkFollowingBackend.h"

namespace orvex {

class DirectIoBackend final : public LinkFollowingBackend {
public:
    // lptNumber names the port granted by OpenIoAccess.
    DirectIoBackend(std::unique_ptr<DirectIo> io, int lptNumber, std::string rootDir);
    ~DirectIoBackend() override;

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

private:
    // The address actually meant by a link address, or -1 when no granted register serves
    // it. The link puts the ECR at base + 0x402; PCI cards have it at their high base + 2.
    int Translate(uint16_t address);
    // Grants the port's registers.
    bool Take(const LinuxParport& port) override;
    // Withdraws the grant.
    void GiveUp() override;

    std::unique_ptr<DirectIo> io_;
    bool baseGranted_ = false;
    bool ecpGranted_ = false;
    uint16_t ecpBlock_ = 0;
};

// The active kernel lockdown mode from rootDir/sys/kernel/security/lockdown ("none",
// "integrity", "confidentiality"); empty when the file is absent.
std::string KernelLockdownMode(const std::string& rootDir);

} // namespace orvex
