// Port access by the process's own in/out instructions, permitted by ioperm on exactly the
// registers of the port in use: base..base+7 and the three bytes of the ECP block. The grant
// follows the link: an access to another detected port moves it there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "port/linux/DirectIo.h"
#include "port/linux/LinuxPorts.h"
#include "port/PortBackend.h"

namespace orvex {

class DirectIoBackend final : public PortBackend {
public:
    // lptNumber names the port granted by OpenIoAccess.
    DirectIoBackend(std::unique_ptr<DirectIo> io, int lptNumber, std::string rootDir);
    ~DirectIoBackend() override;

    // Succeeds without a grant when the start-up port is not in the list: the connection
    // then reports the missing port itself.
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    // The last refused grant, at start-up or on a move to another port; empty once a grant
    // succeeds.
    std::string RefusalReason() const override { return refusal_; }

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

private:
    // The address actually meant by a link address, or -1 when no granted register serves
    // it. The link puts the ECR at base + 0x402; PCI cards have it at their high base + 2.
    int Translate(uint16_t address);
    // Withdraws the current grant and grants the port's registers; false when refused.
    bool Grant(const LinuxParport& port);
    void Withdraw();

    std::unique_ptr<DirectIo> io_;
    int startLpt_;
    std::string rootDir_;
    std::string refusal_;
    std::vector<LinuxParport> found_; // the ports a move may go to; empty while closed
    bool baseGranted_ = false;
    bool ecpGranted_ = false;
    uint16_t base_ = 0; // of the port in use, granted or refused
    uint16_t ecpBlock_ = 0;
};

// The active kernel lockdown mode from rootDir/sys/kernel/security/lockdown ("none",
// "integrity", "confidentiality"); empty when the file is absent.
std::string KernelLockdownMode(const std::string& rootDir);

} // namespace orvex
