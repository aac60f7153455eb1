// The Windows service control manager, as far as loading a kernel driver needs it.
// Method names avoid the Win32 A/W macros (CreateService, OpenService, StartService).
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

using ServiceHandle = uintptr_t; // 0 = none

class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // The manager of the local machine and its active database.
    virtual ServiceHandle OpenManager(uint32_t access) = 0;
    virtual ServiceHandle Create(ServiceHandle manager, const std::string& name, const std::string& displayName,
                                 uint32_t access, uint32_t serviceType, uint32_t startType, uint32_t errorControl,
                                 const std::string& binaryPath) = 0;
    virtual ServiceHandle Open(ServiceHandle manager, const std::string& name, uint32_t access) = 0;
    // Starts with no arguments.
    virtual bool Start(ServiceHandle service) = 0;
    // Sends the control code; the service's status answer is not passed on.
    virtual bool Control(ServiceHandle service, uint32_t control) = 0;
    virtual bool Delete(ServiceHandle service) = 0;
    virtual void Close(ServiceHandle handle) = 0;
    // The calling thread's last error, right after a failed call.
    virtual uint32_t LastError() = 0;
};

} // namespace orvex
