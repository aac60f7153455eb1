#include "port/linux/LinuxParportDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvex {

LinuxParportDevice::~LinuxParportDevice()
{
    Close();
}

int LinuxParportDevice::Open(const std::string& path)
{
    Close();
    // Blocking, ppdev retries a timed-out EPP read until a byte comes, for ever; without
    // blocking it answers short, and the link's own counted waits stay the only waits.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int LinuxParportDevice::Ioctl(unsigned long request, void* arg)
{
    return ::ioctl(fd_, request, arg) < 0 ? errno : 0;
}

long LinuxParportDevice::Read(void* buffer, size_t count)
{
    return static_cast<long>(::read(fd_, buffer, count));
}

long LinuxParportDevice::Write(const void* buffer, size_t count)
{
    return static_cast<long>(::write(fd_, buffer, count));
}

void LinuxParportDevice::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace orvex
