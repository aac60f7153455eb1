// Port access through the kernel's ppdev driver (/dev/parportN): no root needed, only group lp.
// The link's register accesses are mapped onto the ppdev requests of the one claimed port.
#pragma once

#include <memory>
#include <string>

#include "port/ParportDevice.h"
#include "port/PortBackend.h"

namespace orvex {

class PpdevBackend final : public PortBackend {
public:
    PpdevBackend(std::unique_ptr<ParportDevice> device, int lptNumber, std::string rootDir);
    ~PpdevBackend() override;

    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    std::string RefusalReason() const override { return refusal_; }

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

    const std::string& DevicePath() const { return path_; }

private:
    uint8_t ReadRequest(unsigned long request);
    void WriteRequest(unsigned long request, uint8_t value);
    void Release();

    std::unique_ptr<ParportDevice> device_;
    std::string rootDir_;
    std::string path_;
    int lptNumber_;
    std::string refusal_;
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
