// Port access through the kernel's ppdev driver (/dev/parportN): no root needed, only group lp.
// The link's register accesses are mapped onto the ppdev requests of the claimed port; an
// access to another detected port releases this one and claims that one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "port/linux/LinuxPorts.h"
#include "port/linux/ParportDevice.h"
#include "port/PortBackend.h"

namespace orvex {

class PpdevBackend final : public PortBackend {
public:
    // lptNumber names the port claimed by OpenIoAccess.
    PpdevBackend(std::unique_ptr<ParportDevice> device, int lptNumber, std::string rootDir);
    ~PpdevBackend() override;

    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    // The last refused claim, at start-up or on a move to another port; empty once a claim
    // succeeds.
    std::string RefusalReason() const override { return refusal_; }

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

    // The device of the port in use, claimed or refused.
    const std::string& DevicePath() const { return path_; }

private:
    // The register offset of a link address in the claimed port, moving the claim first
    // when the address belongs to another detected port; -1 when nothing serves it.
    int Route(uint16_t address);
    // Releases the claimed device and claims the port's; false when refused.
    bool Claim(int lptNumber, uint16_t base);
    uint8_t ReadRequest(unsigned long request);
    void WriteRequest(unsigned long request, uint8_t value);
    void Release();

    std::unique_ptr<ParportDevice> device_;
    std::string rootDir_;
    std::string path_;
    int startLpt_;
    std::string refusal_;
    std::vector<LinuxParport> found_; // the ports a move may go to; empty while closed
    bool claimed_ = false;
    uint16_t base_ = 0;
    // ppdev keeps only the four line bits of control; the rest is ours to remember.
    uint8_t controlHigh_ = 0;
    int reverse_ = -1; // data direction last set; -1 before the first control write
    uint8_t ecr_ = 0;
    // Set by a short EPP transfer; shown in status bit 0 until a status write clears it.
    bool eppTimeout_ = false;
};

} // namespace orvex
