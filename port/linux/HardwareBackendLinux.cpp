/*
 * Builds the Linux hardware backend for a HardwareKind: ppdev, direct I/O, or for hw whichever the
 * port's device allows. Only a test open of the device happens here; each backend takes its port
 * later, in OpenIoAccess. Each result carries a one-line description of the access chosen.
 */
#include "port/HardwareBackend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/Format.h"
#include "port/linux/DirectIoBackend.h"
#include "port/linux/LinuxDirectIo.h"
#include "port/linux/LinuxParportDevice.h"
#include "port/linux/LinuxPortRanges.h"
#include "port/linux/LinuxPorts.h"
#include "port/linux/PpdevBackend.h"
#include "port/PortRegisters.h"

namespace orvex {

namespace {

// 0 when the device opens for reading and writing, else the errno value.
int ProbeDevice(const std::string& path)
{
    // The descriptor is closed at once, because the probe only tells whether ppdev would be
    // usable.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

std::string DirectDescription(int lptNumber, const std::string& rootDir)
{
    const std::vector<LinuxParport> found = ScanPortsLinux(rootDir);
    const LinuxParport* port = FindParport(found, lptNumber);
    if (!port)
        return Format("direct I/O (ioperm) on LPT%d, which is not detected", lptNumber);
    // The ECR is the third byte of the ECP block, so a port at 0x378 without a high base reports
    // its ECR at 0x77A.
    const unsigned ecr = EcpBlock(*port) + (RegEcr - EcpOffset);
    return Format("direct I/O (ioperm) on LPT%d at %04XH, ECR at %04XH", lptNumber, port->base, ecr);
}

HardwareBackend MakePpdev(int lptNumber, const std::string& rootDir)
{
    auto backend = std::make_unique<PpdevBackend>(std::make_unique<LinuxParportDevice>(), lptNumber, rootDir);
    std::string description = Format("ppdev on LPT%d (%s)", lptNumber, backend->DevicePath().c_str());
    return {std::move(backend), std::move(description)};
}

HardwareBackend MakeDirect(int lptNumber, const std::string& rootDir, const std::string& why)
{
    return {std::make_unique<DirectIoBackend>(std::make_unique<LinuxDirectIo>(), lptNumber, rootDir),
            DirectDescription(lptNumber, rootDir) + why};
}

} // namespace

HardwareBackend OpenHardwareBackend(HardwareKind kind, int lptNumber, const std::string& rootDir)
{
    switch (kind) {
    case HardwareKind::Ppdev:
        return MakePpdev(lptNumber, rootDir);
    case HardwareKind::Direct:
        return MakeDirect(lptNumber, rootDir, "");
    case HardwareKind::Hw:
        break;
    }
    // hw prefers ppdev. When the device does not open, direct I/O is chosen and the errno text is
    // appended to its description, e.g. " (/dev/parport0: Permission denied)".
    const std::string path = ParportDevicePath(rootDir, lptNumber);
    const int error = ProbeDevice(path);
    if (!error)
        return MakePpdev(lptNumber, rootDir);
    return MakeDirect(lptNumber, rootDir, Format(" (%s: %s)", path.c_str(), std::strerror(error)));
}

} // namespace orvex
