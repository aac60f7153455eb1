// The one conversion from a stored port index (LPT number minus 1) to an LPT number.
#pragma once

#include <optional>

namespace orvex {

// portIndex + 1 when that names a slot of ParallelPortList (LPT0 to LPT8); nullopt for any
// other value, which a settings file may hold.
std::optional<int> LptNumberOf(int portIndex);

} // namespace orvex
