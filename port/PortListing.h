// The ports offered for selection, as "LPT%u (%04XH)" entries.
#pragma once

#include <string>
#include <vector>

#include "port/ParallelPortList.h"

namespace orvex {

struct PortListEntry {
    int lptNumber;
    std::string text;
};

// LPT1 to LPT4 that are present, in order; LPT5..LPT8 are never offered.
std::vector<PortListEntry> ListSelectablePorts(const ParallelPortList& ports);

} // namespace orvex
