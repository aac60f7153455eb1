// The machine's parallel ports as the Linux kernel lists them under /proc/sys/dev/parport.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/ParallelPortList.h"

namespace orvex {

struct LinuxParport {
    int lptNumber = 0;     // parport number + 1
    uint16_t base = 0;
    uint16_t highBase = 0; // the ECP register block; 0 when the port has none
    std::string modes;     // the kernel's mode list, e.g. "PCSPP,TRISTATE,EPP"
};

// One entry of the kernel's list from its folder name ("parportN") and the texts of its
// base-addr and modes files (nullopt when modes could not be read); nullopt for an entry
// that is no port or whose base is missing or malformed.
std::optional<LinuxParport> ParseParport(const std::string& entryName, const std::string& baseAddr,
                                         const std::optional<std::string>& modes);

// Reads rootDir/proc/sys/dev/parport/parportN; entries with a missing or malformed base
// are left out. Sorted by LPT number.
std::vector<LinuxParport> ScanPortsLinux(const std::string& rootDir);

// Clears the list and stores every port of LPT0..LPT8; Count is the number of stores.
void DetectParallelPorts(const std::vector<LinuxParport>& found, ParallelPortList& list);

// The port of that LPT number, or nullptr.
const LinuxParport* FindParport(const std::vector<LinuxParport>& found, int lptNumber);

// The ppdev device of an LPT number under rootDir: rootDir/dev/parport(N-1).
std::string ParportDevicePath(const std::string& rootDir, int lptNumber);

} // namespace orvex
