// libFuzzer target for the settings file: any bytes as the file, and two values to store.
// Reading keeps every line, and what is written reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "app/IniText.h"
#include "app/SettingsFile.h"

namespace {
bool Same(const orvex::app::Settings& a, const orvex::app::Settings& b)
{
    return a.PortIndex == b.PortIndex && a.LinkMode == b.LinkMode;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvex::app;
    FuzzedDataProvider in(data, size);
    Settings chosen;
    chosen.PortIndex = in.ConsumeIntegral<int>();
    chosen.LinkMode = in.ConsumeIntegral<int>();
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    if (IniText(bytes).Bytes() != bytes)
        __builtin_trap();

    const Settings stored = ParseSettings(bytes);
    if (!Same(ParseSettings(SettingsBytes(bytes, stored)), stored))
        __builtin_trap();

    const std::string written = SettingsBytes(bytes, chosen);
    if (!Same(ParseSettings(written), chosen))
        __builtin_trap();
    // Saving the same values again changes nothing.
    if (SettingsBytes(written, chosen) != written)
        __builtin_trap();
    return 0;
}
