/*
 * Wraps ioperm, inb and outb, and reads the process's effective capabilities from
 * /proc/self/status.
 */
#include "port/linux/LinuxDirectIo.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/io.h>

namespace orvex {

namespace {

constexpr int CapSysRawio = 17;

} // namespace

int LinuxDirectIo::Permit(uint16_t first, unsigned count, bool on)
{
    // ioperm reports failure with -1, so errno is returned in its place.
    return ::ioperm(first, count, on ? 1 : 0) < 0 ? errno : 0;
}

bool LinuxDirectIo::HasRawIoCapability()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            // CapEff is a hexadecimal mask, and the bit at position CapSysRawio tells whether the
            // capability is effective; without a CapEff line the result is false.
            const unsigned long long caps = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (caps >> CapSysRawio) & 1;
        }
    }
    return false;
}

uint8_t LinuxDirectIo::In(uint16_t address)
{
    return ::inb(address);
}

void LinuxDirectIo::Out(uint16_t address, uint8_t value)
{
    ::outb(value, address);
}

} // namespace orvex
