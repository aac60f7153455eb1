// Finding the parallel ports in the Windows registry: the NT device and resource maps, or the
// 9x Configuration Manager's device nodes.
#pragma once

#include <string>

#include "port/ParallelPortList.h"
#include "port/windows/Registry.h"

namespace orvex {

// Clears the list, then fills it by the walk of the platform.
void DetectParallelPorts(Registry& registry, bool ntPlatform, ParallelPortList& list);
// Both walks add to the list as they find ports; the caller clears it first.
void ScanPortsNt(Registry& registry, ParallelPortList& list);
void ScanPorts9x(Registry& registry, ParallelPortList& list);

// A decimal number as the walks read it: optional white space and sign, then digits up to
// the first other character; no digits give 0. Saturates far beyond the LPT range.
long ReadNumber(const std::string& text);

} // namespace orvex
