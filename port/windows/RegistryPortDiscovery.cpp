/*
 * Finds parallel port numbers and base addresses in the registry. On NT, each device-map value
 * pairs a "\Device\ParallelN" name with a "\DosDevices\LPTm" text; N picks a raw resource list in
 * the resource map, whose first descriptor gives the base stored at index m. On 9x, each
 * Configuration Manager node whose Problem value is all zero leads through its HardwareKey to a
 * PortName "LPTm", and the node's Allocation holds the base after an I/O range marker. Store drops
 * numbers outside the list. On NT, if no port was found, three common addresses fill the list.
 */
#include "port/windows/RegistryPortDiscovery.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orvex {

namespace {

constexpr uint32_t TextBytes = 260;
constexpr uint32_t DataBytes = 128;
constexpr size_t ResourceBaseOffset = 24; // first partial descriptor's start address, low word
constexpr uint16_t IoRangeType = 12;      // 9x allocation: an I/O range descriptor, then its base

const char* const DeviceMap = "HARDWARE\\DEVICEMAP\\PARALLEL PORTS";
const char* const ResourceMap = "HARDWARE\\RESOURCEMAP\\LOADED PARALLEL DRIVER RESOURCES\\Parport";
const char* const NodeList = "Config Manager\\Enum";

enum class Names { Values, Subkeys };

std::vector<std::string> CollectNames(Registry& registry, RegistryKey key, Names which)
{
    std::vector<std::string> names;
    std::string name;
    // Indices count up from 0 until the first failed enumeration, which ends the list.
    for (uint32_t i = 0;; ++i) {
        const bool more = which == Names::Values ? registry.EnumValueName(key, i, name)
                                                 : registry.EnumSubkeyName(key, i, name);
        if (!more)
            return names;
        names.push_back(name);
    }
}

// A REG_SZ value; any other type, or a failed read, counts as the empty string.
std::string ReadString(Registry& registry, RegistryKey key, const std::string& name)
{
    // A value longer than TextBytes fails the query and reads as empty.
    uint8_t text[TextBytes];
    uint32_t size = sizeof text;
    uint32_t type = 0;
    if (!registry.QueryValue(key, name, type, text, size) || type != RegSz)
        return {};
    const auto* begin = reinterpret_cast<const char*>(text);
    // The text ends at the first NUL or at the bytes returned, whichever comes first, so a value
    // stored without a terminator still reads whole.
    const auto* end = begin + std::min<uint32_t>(size, sizeof text);
    return std::string(begin, std::find(begin, end, '\0'));
}

// The text after the first occurrence of what; false when it does not occur.
bool TextAfter(const std::string& text, const std::string& what, std::string& after)
{
    const size_t at = text.find(what);
    if (at == std::string::npos)
        return false;
    after = text.substr(at + what.size());
    return true;
}

void Store(ParallelPortList& list, long lptNumber, uint16_t base)
{
    // Negative numbers and numbers past the list are dropped without being counted. A repeated
    // number overwrites the earlier base and still adds one to Count.
    if (lptNumber < 0 || lptNumber >= static_cast<long>(list.Base.size()))
        return;
    list.Base[static_cast<size_t>(lptNumber)] = base;
    ++list.Count;
}

uint16_t Word(const uint8_t* data, size_t offset)
{
    // Little-endian: bytes 0x78, 0x03 give 0x378.
    return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
}

// The node's "Problem" value is binary and all zero.
bool WorksWithoutProblem(Registry& registry, RegistryKey node)
{
    uint32_t type = 0;
    uint32_t size = 0;
    // The first call asks only for the type and size; the second reads the data.
    if (!registry.QueryValue(node, "Problem", type, nullptr, size) || type != RegBinary)
        return false;
    // A zero-size value still gets a one-byte buffer, so the second call reads rather than
    // queries. The buffer then shrinks to the 0 bytes returned and counts as all zero.
    std::vector<uint8_t> problem(std::max<uint32_t>(size, 1));
    if (!registry.QueryValue(node, "Problem", type, problem.data(), size))
        return false;
    problem.resize(std::min<size_t>(size, problem.size()));
    return std::all_of(problem.begin(), problem.end(), [](uint8_t b) { return b == 0; });
}

} // namespace

long ReadNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    // Each step is clamped, so "99999999999" gives 1000000 without overflow; " -3x" gives -3.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000L);
    return negative ? -value : value;
}

void DetectParallelPorts(Registry& registry, bool ntPlatform, ParallelPortList& list)
{
    list = ParallelPortList{};
    if (ntPlatform)
        ScanPortsNt(registry, list);
    else
        ScanPorts9x(registry, list);
}

void ScanPortsNt(Registry& registry, ParallelPortList& list)
{
    RegistryKey deviceMap = 0;
    if (!registry.OpenKey(RegistryRoot::LocalMachine, DeviceMap, deviceMap))
        return;
    const std::vector<std::string> names = CollectNames(registry, deviceMap, Names::Values);
    registry.CloseKey(deviceMap);

    for (const std::string& name : names) {
        std::string device;
        if (registry.OpenKey(RegistryRoot::LocalMachine, DeviceMap, deviceMap)) {
            device = ReadString(registry, deviceMap, name);
            registry.CloseKey(deviceMap);
        }
        std::string number;
        std::string suffix;
        // For example, the name "\Device\Parallel0" with the text "\DosDevices\LPT1" gives suffix
        // "0" and number "1", and the raw list read is "\Device\ParallelPort0.Raw".
        if (!TextAfter(device, "\\DosDevices\\LPT", number) || !TextAfter(name, "\\Device\\Parallel", suffix))
            continue;
        RegistryKey resources = 0;
        if (!registry.OpenKey(RegistryRoot::LocalMachine, ResourceMap, resources))
            continue;
        const std::string valueName = "\\Device\\ParallelPort" + suffix + ".Raw";
        uint32_t type = 0;
        uint32_t size = 0;
        if (registry.QueryValue(resources, valueName, type, nullptr, size) && type == RegResourceList) {
            uint8_t data[DataBytes];
            // size is reset to the buffer's capacity, which QueryValue reads on entry.
            size = sizeof data;
            // A list too short to hold the first descriptor's address gives no port.
            if (registry.QueryValue(resources, valueName, type, data, size) && size >= ResourceBaseOffset + 2
                && size <= sizeof data)
                Store(list, ReadNumber(number), Word(data, ResourceBaseOffset));
        }
        registry.CloseKey(resources);
    }

    // Filled only when no port was found: LPT1 to LPT3 get the common bases and Count becomes 3.
    if (list.Count == 0) {
        list.Base[1] = 0x378;
        list.Base[2] = 0x278;
        list.Base[3] = 0x3BC;
        list.Count = 3;
    }
}

void ScanPorts9x(Registry& registry, ParallelPortList& list)
{
    std::vector<std::string> nodes;
    RegistryKey key = 0;
    if (registry.OpenKey(RegistryRoot::DynData, NodeList, key)) {
        nodes = CollectNames(registry, key, Names::Subkeys);
        registry.CloseKey(key);
    }

    for (const std::string& node : nodes) {
        const std::string nodePath = std::string(NodeList) + "\\" + node;
        if (!registry.OpenKey(RegistryRoot::DynData, nodePath, key))
            continue;
        std::string hardwareKey;
        // A node that fails the Problem check keeps an empty HardwareKey and is skipped below.
        if (WorksWithoutProblem(registry, key))
            hardwareKey = ReadString(registry, key, "HardwareKey");
        registry.CloseKey(key);
        if (hardwareKey.empty())
            continue;

        if (!registry.OpenKey(RegistryRoot::LocalMachine, "Enum\\" + hardwareKey, key))
            continue;
        const std::string portName = ReadString(registry, key, "PortName");
        registry.CloseKey(key);
        std::string number;
        if (!TextAfter(portName, "LPT", number))
            continue;

        if (!registry.OpenKey(RegistryRoot::DynData, nodePath, key))
            continue;
        uint8_t allocation[DataBytes];
        uint32_t size = sizeof allocation;
        uint32_t type = 0;
        if (registry.QueryValue(key, "Allocation", type, allocation, size) && type == RegBinary) {
            // Only the words this read returned: a shorter value must not reach stale bytes.
            const size_t words = std::min<size_t>(size, sizeof allocation) / 2;
            // Scans consecutive word pairs, and the first IoRangeType word followed by a nonzero
            // word gives the base; for example words 12, 0x378 store 0x378. The condition i + 1 <
            // words keeps the second word inside what was read.
            for (size_t i = 0; i + 1 < words; ++i) {
                const uint16_t base = Word(allocation, 2 * (i + 1));
                if (Word(allocation, 2 * i) == IoRangeType && base != 0) {
                    Store(list, ReadNumber(number), base);
                    break;
                }
            }
        }
        registry.CloseKey(key);
    }
}

} // namespace orvex
