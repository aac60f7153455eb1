// Port access through the kernel's ppdev driver (/dev/parportN): no root needed, only group lp.
// The link's register accesses are mapped onto the ppdev requests of the claimed port; an
// access to another detected port releases this one and claims that one.
#pragma once

#include <memory>
#include <string>

#include "port/linux/LinkFollowingBackend.h"
#include "port/linux/ParportDevice.h"

namespace orvex {

class PpdevBackend final : public LinkFollowingBackend {
public:
    // lptNumber names the port claimed by OpenIoAccess.
    PpdevBackend(std::unique_ptr<ParportDevice> device, int lptNumber, std::string rootDir);
    ~PpdevBackend() override;

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

    // The device of the port in use, claimed or refused.
    const std::string& DevicePath() const { return path_; }

private:
    // Claims the port's device for exclusive use.
    bool Take(const LinuxParport& port) override;
    // Releases the claimed device.
    void GiveUp() override;
    // The register offset of a link address in the claimed port; -1 when nothing serves it.
    int ClaimedOffset(uint16_t address);
    uint8_t ReadRequest(unsigned long request);
    void WriteRequest(unsigned long request, uint8_t value);

    std::unique_ptr<ParportDevice> device_;
    std::string path_;
    bool claimed_ = false;
    // ppdev keeps only the four line bits of control; the rest is ours to remember.
    uint8_t controlHigh_ = 0;
    int reverse_ = -1; // data direction last set; -1 before the first control write
    uint8_t ecr_ = 0;
    // Set by a short EPP transfer; shown in status bit 0 until a status write clears it.
    bool eppTimeout_ = false;
};

} // namespace orvex
