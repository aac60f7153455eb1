// Port access on Windows: on the NT family the WinIO kernel driver grants the process the
// port instructions; Windows 9x needs no grant. The ports come from the registry.
#pragma once

#include <string>

#include "port/windows/DeviceControl.h"
#include "port/PortBackend.h"
#include "port/windows/Registry.h"
#include "port/windows/ServiceControl.h"
#include "port/windows/SystemInfo.h"

namespace orvex {

struct DriverPlatform {
    Registry& registry;
    ServiceControl& services;
    DeviceControl& devices;
    SystemInfo& system;
    PortIo& instructions; // the in/out instructions themselves
};

class DriverIoAccess final : public PortBackend {
public:
    explicit DriverIoAccess(DriverPlatform platform) : platform_(platform) {}

    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    std::string RefusalReason() const override { return refusal_; }

    // Outside a grant the instructions would fault: nothing reaches them then.
    uint8_t Read(uint16_t address) override { return granted_ ? platform_.instructions.Read(address) : 0xFF; }
    void Write(uint16_t address, uint8_t value) override
    {
        if (granted_)
            platform_.instructions.Write(address, value);
    }

    bool IsNtPlatform();
    bool LocateDriverFile();
    bool InstallDriverService(const std::string& driverFilePath);
    bool RemoveDriverService();
    bool StartDriverService();
    bool StopDriverService();

    bool NtPlatform = false;
    DeviceHandle DriverHandle = InvalidDevice;
    std::string DriverFilePath;

private:
    DeviceHandle OpenDriverDevice();
    // The driver's service, opened through a manager handle that is closed at once; 0 on failure.
    ServiceHandle OpenDriverService();
    // What a refused start takes back of the service this run installed.
    enum class Undo { Nothing, DeleteService, RemoveService };
    // Gives up the start: closes the device and undoes the service as told.
    bool Refuse(const std::string& reason, Undo undo);
    bool DeleteDriverService();

    DriverPlatform platform_;
    std::string refusal_;
    bool granted_ = false;
};

} // namespace orvex
