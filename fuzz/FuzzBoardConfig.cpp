// libFuzzer target for the virtual board's options, as given after "sim:" or to orvex-board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/BoardConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = orvex::sim::ParseBoardConfig(text, error);
    // A refusal always says why.
    if (!config && error.empty())
        __builtin_trap();
    if (config) {
        for (const orvex::sim::RamFault& fault : config->ramFaults)
            if (fault.offset > 0x1FFFF || fault.pass < 0 || fault.pass > 2)
                __builtin_trap();
        for (const orvex::sim::ReplyFault& fault : config->replyFaults)
            if (fault.command < -1 || fault.command > 255)
                __builtin_trap();
    }
    return 0;
}
