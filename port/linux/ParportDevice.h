// A ppdev character device: the four calls the ppdev backend makes on it.
#pragma once

#include <cstddef>
#include <string>

namespace orvex {

class ParportDevice {
public:
    virtual ~ParportDevice() = default;
    // 0 on success, else the errno value.
    virtual int Open(const std::string& path) = 0;
    virtual int Ioctl(unsigned long request, void* arg) = 0;
    // Bytes moved, or -1.
    virtual long Read(void* buffer, size_t count) = 0;
    virtual long Write(const void* buffer, size_t count) = 0;
    virtual void Close() = 0;
};

} // namespace orvex
