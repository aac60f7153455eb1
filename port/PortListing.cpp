/*
 * Builds one selectable entry for each of LPT1 to LPT4 whose base in the list is nonzero.
 */
#include "port/PortListing.h"

#include "base/Format.h"

namespace orvex {

std::vector<PortListEntry> ListSelectablePorts(const ParallelPortList& ports)
{
    std::vector<PortListEntry> entries;
    for (unsigned k = 1; k <= 4; ++k) {
        if (ports.Base[k] != 0)
            entries.push_back({int(k), Format("LPT%u (%04XH)", k, unsigned(ports.Base[k]))});
    }
    return entries;
}

} // namespace orvex
