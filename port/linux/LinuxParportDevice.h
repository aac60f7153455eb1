// The real ppdev device: open(2), ioctl(2), read(2), write(2) on /dev/parportN.
#pragma once

#include "port/linux/ParportDevice.h"

namespace orvex {

class LinuxParportDevice final : public ParportDevice {
public:
    ~LinuxParportDevice() override;
    int Open(const std::string& path) override;
    int Ioctl(unsigned long request, void* arg) override;
    long Read(void* buffer, size_t count) override;
    long Write(const void* buffer, size_t count) override;
    void Close() override;

private:
    int fd_ = -1;
};

} // namespace orvex
