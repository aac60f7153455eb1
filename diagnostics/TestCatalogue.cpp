#include "diagnostics/TestCatalogue.h"

namespace orvex {

const char* const TestCatalogue[13] = {
    "Init",      "Exit",     "LPT port", "LPT Tx",    "LPT Rx", "Timer", "PWM",
    "Serial port", "Generator", "Pullup", "I/O ports", "SRAM",   "",
};

} // namespace orvex
