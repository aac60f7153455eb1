// libFuzzer target for one entry of /proc/sys/dev/parport: its folder name and the texts of
// its base-addr and modes files.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "port/linux/LinuxPorts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvex;
    // The input is split into a name of up to 16 bytes, a base-addr text of up to 64, a flag for
    // whether a modes file exists, and the remaining bytes as its text.
    FuzzedDataProvider in(data, size);
    const std::string name = in.ConsumeRandomLengthString(16);
    const std::string baseAddr = in.ConsumeRandomLengthString(64);
    const bool haveModes = in.ConsumeBool();
    const std::string modes = in.ConsumeRemainingBytesAsString();

    const auto port = ParseParport(name, baseAddr, haveModes ? std::optional<std::string>(modes) : std::nullopt);
    if (!port)
        return 0;
    // Any accepted entry must have a nonzero base, a port number from 1 to 10000, and a modes text
    // without trailing whitespace.
    if (port->base == 0 || port->lptNumber < 1 || port->lptNumber > 10000)
        __builtin_trap();
    if (!port->modes.empty() && std::isspace(static_cast<unsigned char>(port->modes.back())))
        __builtin_trap();

    // The parsed port alone, as a one-entry list, must give at most one detected port and be found
    // again by its own number as that same entry.
    const std::vector<LinuxParport> found{*port};
    ParallelPortList list;
    DetectParallelPorts(found, list);
    if (list.Count > 1 || FindParport(found, port->lptNumber) != &found[0])
        __builtin_trap();
    return 0;
}
