#include "link/PortIndex.h"

#include "port/ParallelPortList.h"

namespace orvex {

std::optional<int> LptNumberOf(int portIndex)
{
    // Compared before adding, so that no stored value overflows.
    constexpr int slots = static_cast<int>(ParallelPortList{}.Base.size());
    if (portIndex < -1 || portIndex >= slots - 1)
        return std::nullopt;
    return portIndex + 1;
}

} // namespace orvex
