/*
 * Checks how a hardware kind is chosen by name and how OpenHardwareBackend picks between ppdev and
 * direct I/O for an LPT number, working against a temporary directory tree passed as the root. The
 * ppdev tests then call OpenIoAccess on the result and read RefusalReason to see why a claim was
 * refused or why no port was found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "port/HardwareBackend.h"
#include "TempTree.h"

namespace orvex {
namespace {

using test::TempTree;

TEST(HardwareBackend, KindsByName)
{
    HardwareKind kind = HardwareKind::Direct;
    EXPECT_TRUE(ParseHardwareKind("hw", kind));
    EXPECT_EQ(kind, HardwareKind::Hw);
    EXPECT_TRUE(ParseHardwareKind("ppdev", kind));
    EXPECT_EQ(kind, HardwareKind::Ppdev);
    EXPECT_TRUE(ParseHardwareKind("direct", kind));
    EXPECT_EQ(kind, HardwareKind::Direct);
    // Names are matched case-sensitively, so "HW" fails; kind still holds Direct from the last
    // successful parse.
    EXPECT_FALSE(ParseHardwareKind("HW", kind));
    EXPECT_FALSE(ParseHardwareKind("sim", kind));
    EXPECT_EQ(kind, HardwareKind::Direct);
}

TEST(HardwareBackend, HwFallsBackToDirectIoWhenTheDeviceDoesNotOpen)
{
    TempTree tree;
    // 888 and 1912 are 0x378 and 0x778. No dev/parport0 file is written, so Hw falls back to
    // direct I/O. The expected ECR address 077AH is two above the high base.
    tree.AddParport(0, "888\t1912\n");
    HardwareBackend hw = OpenHardwareBackend(HardwareKind::Hw, 1, tree.Root());
    ASSERT_TRUE(hw.backend);
    EXPECT_NE(hw.description.find("direct I/O (ioperm) on LPT1 at 0378H, ECR at 077AH"), std::string::npos)
        << hw.description;
    EXPECT_NE(hw.description.find(tree.Root() + "/dev/parport0"), std::string::npos) << hw.description;
    // The description stays on one line even though it also names the device that failed to open.
    EXPECT_EQ(hw.description.find('\n'), std::string::npos);
}

TEST(HardwareBackend, HwUsesPpdevWhereTheDeviceOpens)
{
    TempTree tree;
    // 632 is 0x278, and parport1 is LPT2, so Base[2] is expected to hold it once the list is
    // filled.
    tree.AddParport(1, "632\t0\n");
    tree.Write("dev/parport1", ""); // opens, but is no ppdev device: the claim is refused
    HardwareBackend hw = OpenHardwareBackend(HardwareKind::Hw, 2, tree.Root());
    ASSERT_TRUE(hw.backend);
    EXPECT_EQ(hw.description, "ppdev on LPT2 (" + tree.Root() + "/dev/parport1)");

    ParallelPortList ports;
    bool ready = false;
    EXPECT_FALSE(hw.backend->OpenIoAccess(ports, ready));
    EXPECT_FALSE(ready);
    EXPECT_EQ(ports.Base[2], 0x278);
    EXPECT_NE(hw.backend->RefusalReason().find("cannot claim"), std::string::npos);
}

TEST(HardwareBackend, PpdevWithoutTheDeviceIsRefused)
{
    TempTree tree;
    tree.AddParport(0, "888\t1912\n");
    HardwareBackend ppdev = OpenHardwareBackend(HardwareKind::Ppdev, 1, tree.Root());
    ASSERT_TRUE(ppdev.backend);
    ParallelPortList ports;
    bool ready = false;
    EXPECT_FALSE(ppdev.backend->OpenIoAccess(ports, ready));
    EXPECT_FALSE(ready);
    EXPECT_EQ(ports.Count, 1);
    EXPECT_NE(ppdev.backend->RefusalReason().find("cannot open " + tree.Root() + "/dev/parport0"),
              std::string::npos);
}

TEST(HardwareBackend, PpdevOnThisMachineFindsNoPortAndSaysWhere)
{
    // Without a parport folder under the real /proc, the default root must yield an empty list, so
    // the test cannot run where ports exist.
    if (std::filesystem::exists("/proc/sys/dev/parport"))
        GTEST_SKIP() << "this machine has parallel ports";
    HardwareBackend ppdev = OpenHardwareBackend(HardwareKind::Ppdev, 1);
    ParallelPortList ports;
    bool ready = false;
    // The empty list is the connection's to report ("LPT ports not detected!").
    EXPECT_TRUE(ppdev.backend->OpenIoAccess(ports, ready));
    EXPECT_EQ(ports.Count, 0);
    // The refusal names the folder that was searched, even though OpenIoAccess itself succeeds.
    EXPECT_NE(ppdev.backend->RefusalReason().find("no parallel port under /proc/sys/dev/parport"), std::string::npos)
        << ppdev.backend->RefusalReason();
}

} // namespace
} // namespace orvex
