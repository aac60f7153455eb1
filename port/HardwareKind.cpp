/*
 * Maps a board name onto its HardwareKind; for an unknown name it leaves kind untouched and
 * returns false.
 */
#include "port/HardwareBackend.h"

namespace orvex {

bool ParseHardwareKind(const std::string& name, HardwareKind& kind)
{
    if (name == "hw")
        kind = HardwareKind::Hw;
    else if (name == "ppdev")
        kind = HardwareKind::Ppdev;
    else if (name == "direct")
        kind = HardwareKind::Direct;
    else
        return false;
    return true;
}

} // namespace orvex
