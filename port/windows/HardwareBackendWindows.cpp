#include "port/HardwareBackend.h"

#include "port/windows/DriverIoAccess.h"
#include "port/windows/Win32DeviceControl.h"
#include "port/windows/Win32Registry.h"
#include "port/windows/Win32ServiceControl.h"
#include "port/windows/Win32SystemInfo.h"
#include "port/windows/X86PortInstructions.h"

namespace orvex {

namespace {

// The Win32 platform objects together with the loader that drives them.
class Win32Backend final : public PortBackend {
public:
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override
    {
        return access_.OpenIoAccess(ports, portAccessReady);
    }
    void CloseIoAccess(bool& portAccessReady) override { access_.CloseIoAccess(portAccessReady); }
    std::string RefusalReason() const override { return access_.RefusalReason(); }
    uint8_t Read(uint16_t address) override { return access_.Read(address); }
    void Write(uint16_t address, uint8_t value) override { access_.Write(address, value); }

    bool IsNtPlatform() { return access_.IsNtPlatform(); }

private:
    Win32Registry registry_;
    Win32ServiceControl services_;
    Win32DeviceControl devices_;
    Win32SystemInfo system_;
    X86PortInstructions instructions_;
    DriverIoAccess access_{{registry_, services_, devices_, system_, instructions_}};
};

} // namespace

// Windows grants the ports of the whole machine at once, so the LPT number and the root
// folder play no part here. ppdev and direct are Linux's ways to the port: Windows has hw only.
HardwareBackend OpenHardwareBackend(HardwareKind kind, int, const std::string&)
{
    if (kind != HardwareKind::Hw)
        return {};
    auto backend = std::make_unique<Win32Backend>();
    std::string description = backend->IsNtPlatform() ? "port instructions, granted by the WinIO driver"
                                                       : "port instructions (Windows 9x needs no driver)";
    return {std::move(backend), std::move(description)};
}

} // namespace orvex
