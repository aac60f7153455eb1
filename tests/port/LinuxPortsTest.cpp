/*
 * Exercises the Linux scan of parportN folders under a given root. ScanPortsLinux returns every
 * readable port in numeric order, with its LPT number (the parport number plus one), the base and
 * high base parsed from base-addr, and the modes text. DetectParallelPorts then copies only LPT1
 * to LPT8 into a ParallelPortList and counts them. FindParport looks up a scanned port by its LPT
 * number.
 */
#include <gtest/gtest.h>

#include "port/linux/LinuxPorts.h"
#include "TempTree.h"

namespace orvex {
namespace {

using test::TempTree;

TEST(LinuxPorts, NoParportFolderLeavesTheListEmpty)
{
    TempTree tree;
    ParallelPortList list;
    // Stale contents are planted so the test shows that DetectParallelPorts resets the list rather
    // than adding to it.
    list.Base[1] = 0x378;
    list.Count = 5;
    DetectParallelPorts(ScanPortsLinux(tree.Root()), list);
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Base, ParallelPortList{}.Base);
}

TEST(LinuxPorts, LegacyPortAndPcieCardAreFoundByParportNumber)
{
    TempTree tree;
    tree.AddParport(0, "888\t1912\n", "PCSPP,TRISTATE,COMPAT,EPP,ECP");
    tree.AddParport(1, "53264\t53248\n");
    // The default folder has no base-addr and no parport number, so it adds no port.
    tree.Write("proc/sys/dev/parport/default/timeslice", "200\n");

    const std::vector<LinuxParport> found = ScanPortsLinux(tree.Root());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].lptNumber, 1);
    EXPECT_EQ(found[0].base, 0x378);
    EXPECT_EQ(found[0].highBase, 0x778);
    EXPECT_EQ(found[0].modes, "PCSPP,TRISTATE,COMPAT,EPP,ECP");
    EXPECT_EQ(found[1].lptNumber, 2);
    // 53264 and 53248 are 0xD010 and 0xD000; a high base below the base is kept as read.
    EXPECT_EQ(found[1].base, 0xD010);
    EXPECT_EQ(found[1].highBase, 0xD000);

    ParallelPortList list;
    DetectParallelPorts(found, list);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Base[1], 0x378);
    EXPECT_EQ(list.Base[2], 0xD010);
}

TEST(LinuxPorts, MalformedEntriesAreLeftOut)
{
    struct Case {
        const char* baseAddr;
        bool found;
        uint16_t base, highBase;
    };
    // The first field must be a whole decimal from 1 to 65535, ending at a tab or newline. A
    // second field that is missing or not a number gives a high base of 0.
    const Case cases[] = {
        {"888\t0\n", true, 0x378, 0},  // no ECP block
        {"888\n", true, 0x378, 0},     // high base missing altogether
        {"888\tjunk\n", true, 0x378, 0},
        {"", false, 0, 0},
        {"abc\t1912\n", false, 0, 0},
        {"0\t0\n", false, 0, 0},       // a port without I/O registers (USB adapters)
        {"65536\t0\n", false, 0, 0},   // beyond the I/O space
        {"-888\t0\n", false, 0, 0},
        {"888x\t0\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseAddr);
        TempTree tree;
        tree.AddParport(0, c.baseAddr);
        const std::vector<LinuxParport> found = ScanPortsLinux(tree.Root());
        ASSERT_EQ(found.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(found[0].base, c.base);
            EXPECT_EQ(found[0].highBase, c.highBase);
        }
    }
}

TEST(LinuxPorts, OnlyLpt1ToLpt8AreStoredButEveryPortIsFound)
{
    TempTree tree;
    tree.AddParport(7, "888\t0\n");
    tree.AddParport(8, "632\t0\n");
    // parport10 is LPT11 and is found even though it cannot be stored. parportX has no number and
    // parport3 has no base-addr, so neither of them is found.
    tree.AddParport(10, "956\t0\n");
    tree.Write("proc/sys/dev/parport/parportX/base-addr", "888\t0\n");
    tree.Write("proc/sys/dev/parport/parport3/modes", "PCSPP\n"); // no base-addr

    const std::vector<LinuxParport> found = ScanPortsLinux(tree.Root());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].lptNumber, 8);
    EXPECT_EQ(found[1].lptNumber, 9);
    EXPECT_EQ(found[2].lptNumber, 11); // numeric order, not name order
    ParallelPortList list;
    DetectParallelPorts(found, list);
    // Of LPT8, LPT9 and LPT11, only LPT8 fits in the list, so Count is 1 while all three remain in
    // found.
    EXPECT_EQ(list.Count, 1);
    EXPECT_EQ(list.Base[8], 0x378);
    EXPECT_EQ(FindParport(found, 9)->base, 632);
    EXPECT_EQ(FindParport(found, 1), nullptr);
}

} // namespace
} // namespace orvex
