// ioperm(2) and the in/out instructions. Never iopl: only the ranges asked for open up.
#pragma once

#include "port/linux/DirectIo.h"

namespace orvex {

class LinuxDirectIo final : public DirectIo {
public:
    int Permit(uint16_t first, unsigned count, bool on) override;
    bool HasRawIoCapability() override;
    uint8_t In(uint16_t address) override;
    void Out(uint16_t address, uint8_t value) override;
};

} // namespace orvex
