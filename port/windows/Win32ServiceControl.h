// The service control manager through the Win32 service calls.
#pragma once

#include "port/windows/ServiceControl.h"

namespace orvex {

// Holds no state. On failure, the calls that return handles pass on the null handle Win32 returns,
// and the bool calls return false. LastError then gives the Win32 error code, as long as no other
// Win32 call came in between.
class Win32ServiceControl final : public ServiceControl {
public:
    ServiceHandle OpenManager(uint32_t access) override;
    ServiceHandle Create(ServiceHandle manager, const std::string& name, const std::string& displayName,
                         uint32_t access, uint32_t serviceType, uint32_t startType, uint32_t errorControl,
                         const std::string& binaryPath) override;
    ServiceHandle Open(ServiceHandle manager, const std::string& name, uint32_t access) override;
    bool Start(ServiceHandle service) override;
    bool Control(ServiceHandle service, uint32_t control) override;
    bool Delete(ServiceHandle service) override;
    void Close(ServiceHandle handle) override;
    uint32_t LastError() override;
};

} // namespace orvex
