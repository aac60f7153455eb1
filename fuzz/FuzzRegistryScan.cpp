// libFuzzer target for the registry data that both port scans read: the input is a list of
// values, each placed in one of the keys the scans open (or under a key of its own), with a
// type and data of its own. Both scans then run over that registry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "port/windows/RegistryPortDiscovery.h"
#include "tests/port/FakeRegistry.h"

namespace {
using orvex::RegistryRoot;

const std::string DeviceMap = "HARDWARE\\DEVICEMAP\\PARALLEL PORTS";
const std::string ResourceMap = "HARDWARE\\RESOURCEMAP\\LOADED PARALLEL DRIVER RESOURCES\\Parport";
const std::string NodeList = "Config Manager\\Enum";

// Mostly the names the scans ask for, so that the fuzzer spends its time on the data.
std::string ValueName(FuzzedDataProvider& in, const char* known)
{
    return in.ConsumeBool() ? std::string(known) : in.ConsumeRandomLengthString(48);
}

uint32_t ValueType(FuzzedDataProvider& in)
{
    const uint32_t types[] = {orvex::RegSz, orvex::RegBinary, orvex::RegResourceList};
    return in.ConsumeBool() ? in.PickValueInArray(types) : in.ConsumeIntegral<uint32_t>();
}

void AddValue(FuzzedDataProvider& in, orvex::test::FakeRegistry& registry)
{
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::string path;
    std::string name;
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
        path = DeviceMap;
        name = in.ConsumeRandomLengthString(48);
        break;
    case 1:
        path = ResourceMap;
        name = in.ConsumeRandomLengthString(48);
        break;
    case 2: {
        root = RegistryRoot::DynData;
        path = NodeList + "\\" + in.ConsumeRandomLengthString(16);
        const char* names[] = {"Problem", "HardwareKey", "Allocation"};
        name = ValueName(in, in.PickValueInArray(names));
        break;
    }
    case 3:
        path = "Enum\\" + in.ConsumeRandomLengthString(32);
        name = ValueName(in, "PortName");
        break;
    default:
        root = in.ConsumeBool() ? RegistryRoot::DynData : RegistryRoot::LocalMachine;
        path = in.ConsumeRandomLengthString(64);
        name = in.ConsumeRandomLengthString(16);
        break;
    }
    const uint32_t type = ValueType(in);
    const std::string bytes = in.ConsumeRandomLengthString(160);
    registry.SetData(root, path, name, type, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    orvex::test::FakeRegistry registry;
    while (in.remaining_bytes() > 0)
        AddValue(in, registry);

    for (const bool nt : {true, false}) {
        orvex::ParallelPortList list;
        orvex::DetectParallelPorts(registry, nt, list);
        // Every key a scan opens it closes again.
        if (registry.OpenKeys() != 0 || list.Count < 0)
            __builtin_trap();
    }
    return 0;
}
