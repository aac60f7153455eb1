// The machine's own parallel port as a backend, for the front ends' hw, ppdev and direct boards.
#pragma once

#include <memory>
#include <string>

#include "port/PortBackend.h"

namespace orvex {

enum class HardwareKind {
    Hw,     // ppdev where the port's device opens, direct I/O otherwise
    Ppdev,  // the kernel's ppdev driver only
    Direct, // the process's own port instructions only
};

// "hw", "ppdev" or "direct"; false for any other name.
bool ParseHardwareKind(const std::string& name, HardwareKind& kind);

struct HardwareBackend {
    std::unique_ptr<PortBackend> backend; // null when the kind does not exist on this platform
    std::string description;              // one line: which access method is in use, and why
};

// lptNumber (1-based) is the start-up port: the one OpenIoAccess claims or is granted, so
// that a refusal ends start-up. Afterwards the backend follows the link to any detected port.
// rootDir lets tests stand in for the machine's /proc, /sys and /dev. Nothing is claimed or
// granted yet: that is the backend's OpenIoAccess.
HardwareBackend OpenHardwareBackend(HardwareKind kind, int lptNumber, const std::string& rootDir = "/");

} // namespace orvex
