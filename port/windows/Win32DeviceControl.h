// Driver devices through CreateFileA and DeviceIoControl.
#pragma once

#include "port/windows/DeviceControl.h"

namespace orvex {

// Final DeviceControl implementation. A DeviceHandle from Open is used by Request and is finally
// given to Close, which ends its use.
class Win32DeviceControl final : public DeviceControl {
public:
    DeviceHandle Open(const std::string& name, uint32_t access, uint32_t shareMode, uint32_t creation,
                      uint32_t attributes) override;
    bool Request(DeviceHandle device, uint32_t code) override;
    void Close(DeviceHandle device) override;
};

} // namespace orvex
