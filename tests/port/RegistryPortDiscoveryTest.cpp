/*
 * Checks the Windows registry port discovery against FakeRegistry. On NT, DetectParallelPorts
 * pairs each device-map value named \Device\Parallel with an LPT text to the base in the matching
 * .Raw resource list. On 9x it walks the Config Manager device nodes, follows each HardwareKey to
 * its PortName, and takes the base from the Allocation words. Every case starts from a list
 * pre-filled with junk, expects it replaced, and checks that each key opened was closed.
 * ReadNumber parses the number after LPT.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeRegistry.h"
#include "port/windows/RegistryPortDiscovery.h"

namespace orvex {
namespace {

using test::FakeRegistry;
constexpr auto LM = RegistryRoot::LocalMachine;
constexpr auto Dyn = RegistryRoot::DynData;
const std::string DeviceMap = "HARDWARE\\DEVICEMAP\\PARALLEL PORTS";
const std::string ResourceMap = "HARDWARE\\RESOURCEMAP\\LOADED PARALLEL DRIVER RESOURCES\\Parport";

// A resource list whose first port range starts at base.
std::vector<uint8_t> ResourceList(uint16_t base, size_t length = 36)
{
    // Filler 0xEE marks bytes the reader must ignore. Byte 0 is set to 1, and the base sits
    // little-endian at offsets 24 and 25, so a list shorter than 26 bytes carries no base.
    std::vector<uint8_t> data(length, 0xEE);
    data[0] = 1;
    if (length >= 26) {
        data[24] = static_cast<uint8_t>(base);
        data[25] = static_cast<uint8_t>(base >> 8);
    }
    return data;
}

// One parallel port as the NT driver publishes it.
void NtPort(FakeRegistry& r, const std::string& suffix, const std::string& dosName, uint16_t base)
{
    // The suffix ties the two values together: Parallel0 pairs with ParallelPort0.Raw.
    r.SetString(LM, DeviceMap, "\\Device\\Parallel" + suffix, dosName);
    r.SetData(LM, ResourceMap, "\\Device\\ParallelPort" + suffix + ".Raw", RegResourceList, ResourceList(base));
}

// One 9x device node with its hardware key.
void Node9x(FakeRegistry& r, const std::string& node, const std::string& portName, std::vector<uint8_t> allocation,
            std::vector<uint8_t> problem = {0, 0, 0, 0})
{
    // Problem, HardwareKey and Allocation are set in this order; the cases below index values[0],
    // [1] and [2] as these three.
    const std::string path = "Config Manager\\Enum\\" + node;
    r.SetData(Dyn, path, "Problem", RegBinary, std::move(problem));
    r.SetString(Dyn, path, "HardwareKey", "BIOS\\*PNP0400\\" + node);
    r.SetData(Dyn, path, "Allocation", RegBinary, std::move(allocation));
    r.SetString(LM, "Enum\\BIOS\\*PNP0400\\" + node, "PortName", portName);
}

struct Case {
    const char* name;
    bool nt;
    std::function<void(FakeRegistry&)> setup;
    std::vector<std::pair<int, uint16_t>> ports; // LPT number, base
    // Expected Count. It counts stored entries, so it exceeds the listed ports when a number
    // repeats.
    int count;
};

// The ports expected when the NT device map exists but yields no stored LPT.
const std::vector<std::pair<int, uint16_t>> Classic = {{1, 0x378}, {2, 0x278}, {3, 0x3BC}};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RegistryDiscovery : public ::testing::TestWithParam<Case> {};

TEST_P(RegistryDiscovery, FillsTheList)
{
    const Case& c = GetParam();
    FakeRegistry registry;
    c.setup(registry);
    ParallelPortList list;
    // Junk in every entry shows the list is cleared before it is filled.
    list.Base.fill(0x1111);
    list.Count = 7;
    DetectParallelPorts(registry, c.nt, list);

    ParallelPortList expected;
    for (auto [lpt, base] : c.ports)
        expected.Base[static_cast<size_t>(lpt)] = base;
    EXPECT_EQ(list.Base, expected.Base);
    EXPECT_EQ(list.Count, c.count);
    EXPECT_EQ(registry.OpenKeys(), 0u) << "every opened key is closed";
}

INSTANTIATE_TEST_SUITE_P(Nt, RegistryDiscovery, ::testing::Values(
    Case{"the device and resource maps give LPT1", true,
         [](FakeRegistry& r) { NtPort(r, "0", "\\DosDevices\\LPT1", 0x378); },
         {{1, 0x378}}, 1},
    Case{"two ports, any suffix", true,
         [](FakeRegistry& r) {
             NtPort(r, "0", "\\DosDevices\\LPT1", 0x378);
             NtPort(r, "12", "\\DosDevices\\LPT2", 0xD010);
         },
         {{1, 0x378}, {2, 0xD010}}, 2},
    Case{"no resource value: the three classic ports", true,
         [](FakeRegistry& r) {
             r.SetString(LM, DeviceMap, "\\Device\\Parallel0", "\\DosDevices\\LPT1");
             // At creates the resource map key with no values, so LPT1 gets no base and the
             // classic three are used instead.
             r.At(LM, ResourceMap);
         },
         Classic, 3},
    Case{"no device map: empty, no fallback", true,
         [](FakeRegistry& r) { r.At(LM, ResourceMap); }, {}, 0},
    Case{"empty device map: the classic ports", true,
         [](FakeRegistry& r) { r.At(LM, DeviceMap); }, Classic, 3},
    Case{"resource value of the wrong type or too short", true,
         [](FakeRegistry& r) {
             r.SetString(LM, DeviceMap, "\\Device\\Parallel0", "\\DosDevices\\LPT1");
             // The first list has binary type instead of a resource list, the second is 25 bytes
             // and lacks the base's high byte, and the third is 129 bytes, one over the 128
             // accepted; none yields a base.
             r.SetData(LM, ResourceMap, "\\Device\\ParallelPort0.Raw", RegBinary, ResourceList(0x278));
             r.SetString(LM, DeviceMap, "\\Device\\Parallel1", "\\DosDevices\\LPT2");
             r.SetData(LM, ResourceMap, "\\Device\\ParallelPort1.Raw", RegResourceList, ResourceList(0x278, 25));
             r.SetString(LM, DeviceMap, "\\Device\\Parallel2", "\\DosDevices\\LPT3");
             r.SetData(LM, ResourceMap, "\\Device\\ParallelPort2.Raw", RegResourceList, ResourceList(0x278, 129));
         },
         Classic, 3},
    Case{"resource list of exactly 26 and of 128 bytes", true,
         [](FakeRegistry& r) {
             r.SetString(LM, DeviceMap, "\\Device\\Parallel0", "\\DosDevices\\LPT1");
             // 26 and 128 bytes are the bounds that are still accepted.
             r.SetData(LM, ResourceMap, "\\Device\\ParallelPort0.Raw", RegResourceList, ResourceList(0x3BC, 26));
             r.SetString(LM, DeviceMap, "\\Device\\Parallel1", "\\DosDevices\\LPT2");
             r.SetData(LM, ResourceMap, "\\Device\\ParallelPort1.Raw", RegResourceList, ResourceList(0x278, 128));
         },
         {{1, 0x3BC}, {2, 0x278}}, 2},
    Case{"names and texts that do not fit are passed over", true,
         [](FakeRegistry& r) {
             // A COM text, a value not named Parallel, and a binary value are all passed over, so
             // only LPT2 at 0x278 remains.
             NtPort(r, "0", "\\DosDevices\\COM1", 0x3F8);
             r.SetString(LM, DeviceMap, "\\Device\\Serial1", "\\DosDevices\\LPT1");
             r.SetData(LM, DeviceMap, "\\Device\\Parallel2", RegBinary, {'\\', 'D'});
             NtPort(r, "3", "\\DosDevices\\LPT2", 0x278);
         },
         {{2, 0x278}}, 1},
    Case{"LPT0 and LPT followed by a non-digit fill entry 0 and count", true,
         [](FakeRegistry& r) {
             // LPTx reads as number 0, like LPT0, so the later 0x278 ends up in entry 0 and both
             // values are counted.
             NtPort(r, "0", "\\DosDevices\\LPT0", 0x378);
             NtPort(r, "1", "\\DosDevices\\LPTx", 0x278);
         },
         {{0, 0x278}}, 2},
    Case{"LPT9 and negative numbers are not stored, so the fallback applies", true,
         [](FakeRegistry& r) {
             // 9, -1 and the long digit run, which reads as 1000000, all fall outside entries 0 to
             // 8. Nothing is stored, and Count 0 brings in the classic fallback.
             NtPort(r, "0", "\\DosDevices\\LPT9", 0x378);
             NtPort(r, "1", "\\DosDevices\\LPT-1", 0x278);
             NtPort(r, "2", "\\DosDevices\\LPT99999999999999999999", 0x3BC);
         },
         Classic, 3},
    Case{"a number found twice: the later one stays, both count", true,
         [](FakeRegistry& r) {
             NtPort(r, "0", "\\DosDevices\\LPT2", 0x378);
             // The later base replaces the earlier one in entry 2, but both are counted.
             NtPort(r, "1", "\\DosDevices\\LPT2", 0xBC00);
         },
         {{2, 0xBC00}}, 2}));

INSTANTIATE_TEST_SUITE_P(Win9x, RegistryDiscovery, ::testing::Values(
    Case{"a printer port node", false,
         [](FakeRegistry& r) { Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({1, 12, 0x378, 8})); },
         {{1, 0x378}}, 1},
    Case{"a 12 followed by 0 is passed over", false,
         [](FakeRegistry& r) { Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({1, 12, 0, 12, 0x378})); },
         {{1, 0x378}}, 1},
    Case{"a node with a problem is skipped despite its allocation", false,
         [](FakeRegistry& r) {
             // A nonzero Problem skips the first node; an empty Problem value does not skip the
             // second.
             Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({12, 0x378}), {0, 0, 0x16, 0});
             Node9x(r, "C29A0001", "LPT2", FakeRegistry::Words({12, 0x278}), {});
         },
         {{2, 0x278}}, 1},
    Case{"a problem value that is missing or not binary skips the node", false,
         [](FakeRegistry& r) {
             Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({12, 0x378}));
             // Erasing values[0] removes Problem from the first node, and the second node gets a
             // string Problem; both are skipped.
             r.At(Dyn, "Config Manager\\Enum\\C29A0000").values.erase(
                 r.At(Dyn, "Config Manager\\Enum\\C29A0000").values.begin());
             Node9x(r, "C29A0001", "LPT2", FakeRegistry::Words({12, 0x278}));
             r.At(Dyn, "Config Manager\\Enum\\C29A0001").values[0].type = RegSz;
         },
         {}, 0},
    Case{"no LPT among the port names: empty, no fallback", false,
         [](FakeRegistry& r) {
             // A COM port and a node with no values give no LPT, and unlike NT no classic ports
             // are added.
             Node9x(r, "C29A0000", "COM1", FakeRegistry::Words({12, 0x3F8}));
             r.At(Dyn, "Config Manager\\Enum\\C29A0001");
         },
         {}, 0},
    Case{"no device nodes at all", false, [](FakeRegistry&) {}, {}, 0},
    Case{"empty or dangling hardware key", false,
         [](FakeRegistry& r) {
             Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({12, 0x378}));
             // An empty HardwareKey string and one naming a key that does not exist both leave the
             // node out.
             r.At(Dyn, "Config Manager\\Enum\\C29A0000").values[1].data = {0};
             Node9x(r, "C29A0001", "LPT2", FakeRegistry::Words({12, 0x278}));
             r.At(Dyn, "Config Manager\\Enum\\C29A0001").values[1].data = {'X', 0};
         },
         {}, 0},
    Case{"allocation not binary, or without a range", false,
         [](FakeRegistry& r) {
             Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({12, 0x378}));
             // A string Allocation is ignored. In the second node, the 1 before 0x278 is not the
             // range tag, and its 12 carries base 0.
             r.At(Dyn, "Config Manager\\Enum\\C29A0000").values[2].type = RegSz;
             Node9x(r, "C29A0001", "LPT2", FakeRegistry::Words({1, 0x278, 12, 0}));
         },
         {}, 0},
    Case{"a short allocation after a longer one finds no stale range", false,
         [](FakeRegistry& r) {
             Node9x(r, "C29A0000", "LPT1", FakeRegistry::Words({0, 0, 0, 0, 0, 0, 12, 0x378}));
             // The second node's 12 is its last word, with no base after it; nothing left over
             // from the first node's longer data is used.
             Node9x(r, "C29A0001", "LPT2", FakeRegistry::Words({0, 0, 0, 0, 0, 12}));
         },
         {{1, 0x378}}, 1},
    Case{"the range in the last word pair of 128 bytes", false,
         [](FakeRegistry& r) {
             std::vector<uint8_t> data(128, 0);
             // The tag word at byte 124 and the base 0x3BC at bytes 126 and 127 fill the last pair
             // that 128 bytes can hold.
             data[124] = 12;
             data[126] = 0xBC;
             data[127] = 0x03;
             Node9x(r, "C29A0000", "LPT3", data);
         },
         {{3, 0x3BC}}, 1},
    Case{"LPT0, LPT9 and a number found twice", false,
         [](FakeRegistry& r) {
             // LPT9 is neither stored nor counted. The text after LPT is read wherever LPT
             // appears, so " LPT 1" gives 1, and its 0x278 is expected to win over the earlier
             // 0x378.
             Node9x(r, "N0", "LPT0", FakeRegistry::Words({12, 0x3BC}));
             Node9x(r, "N1", "LPT9", FakeRegistry::Words({12, 0x2BC}));
             Node9x(r, "N2", "Printer Port (LPT1)", FakeRegistry::Words({12, 0x378}));
             Node9x(r, "N3", " LPT 1", FakeRegistry::Words({12, 0x278}));
         },
         {{0, 0x3BC}, {1, 0x278}}, 3}));

TEST(ReadNumber, ReadsLikeTheCLibrary)
{
    // Leading blanks and one sign are accepted, and reading stops at the first non-digit. No
    // digits gives 0, and a value too large comes back as 1000000.
    const std::pair<const char*, long> cases[] = {
        {"1", 1}, {"  +3:", 3}, {"-2", -2}, {"", 0}, {"x1", 0}, {"\t12abc", 12}, {"- 1", 0}, {"99999999999999999999", 1000000},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(ReadNumber(text), value) << text;
}

} // namespace
} // namespace orvex
