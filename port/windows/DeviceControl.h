// Opening a driver's device and sending it requests without buffers.
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

using DeviceHandle = intptr_t;
constexpr DeviceHandle InvalidDevice = -1;

class DeviceControl {
public:
    virtual ~DeviceControl() = default;
    // No security attributes, no template; InvalidDevice on failure.
    virtual DeviceHandle Open(const std::string& name, uint32_t access, uint32_t shareMode, uint32_t creation,
                              uint32_t attributes) = 0;
    // Synchronous, with no input and no output buffer.
    virtual bool Request(DeviceHandle device, uint32_t code) = 0;
    virtual void Close(DeviceHandle device) = 0;
};

} // namespace orvex
