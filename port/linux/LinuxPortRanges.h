// The addresses through which the link reaches a detected port: base..base+7 and the ECP
// block at base+0x400..base+0x402, whatever the card's own ECP address.
#pragma once

#include <cstdint>
#include <vector>

#include "port/linux/LinuxPorts.h"

namespace orvex {

constexpr unsigned PortRegisterCount = 8;
constexpr uint16_t EcpOffset = 0x400;
constexpr unsigned EcpRegisterCount = 3;

// offset is an address minus a port's base; the common case costs one compare.
constexpr bool IsPortOffset(uint16_t offset)
{
    return offset < PortRegisterCount || static_cast<uint16_t>(offset - EcpOffset) < EcpRegisterCount;
}

// Where the port's ECP registers really are: the card's high base, or base + 0x400.
inline uint16_t EcpBlock(const LinuxParport& port)
{
    return port.highBase ? port.highBase : static_cast<uint16_t>(port.base + EcpOffset);
}

// The detected port that the address belongs to, or nullptr.
inline const LinuxParport* FindParportAt(const std::vector<LinuxParport>& found, uint16_t address)
{
    for (const LinuxParport& port : found) {
        if (IsPortOffset(static_cast<uint16_t>(address - port.base)))
            return &port;
    }
    return nullptr;
}

} // namespace orvex
