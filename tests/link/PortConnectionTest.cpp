// Start-up of port access and the controller probe, with the messages the operator sees.
#include <climits>

#include <gtest/gtest.h>

#include "link/PortConnection.h"
#include "tests/support/ControllerModel.h"
#include "tests/support/FakePortBackend.h"
#include "tests/support/ScriptedController.h"
#include "tests/support/TestSystem.h"

namespace orvex::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<ShownMessage>;

const char* const BootModeWarning = "Warning!\nOrvex controller run in BOOT mode!\nRepair firmware, please!";

// Tells which primitive set the link holds by comparing its SendByte and PollStatus pointers with
// those of a LinkOps table; no other member is compared.
bool Installed(const Link& link, const LinkOps& ops)
{
    return link.ops.SendByte == ops.SendByte && link.ops.PollStatus == ops.PollStatus;
}

// Each case runs on a fresh system with mcuSpeed preset to 5, so the check that it ends at 0 shows
// InitPortAccess clears it whether or not access is granted. A refused grant returns 1 and a grant
// with no ports returns 2, each with its own error message. In every case the backend is opened
// once, PortBase ends at 0, and Base[1] reads 0x378 even after a refusal.
TEST(InitPortAccess, ReportsRefusalAndMissingPorts)
{
    struct Case {
        bool grant;
        int count;
        int result;
        Messages messages;
    };
    const Case cases[] = {
        {false, 1, 1, {{MessageKind::Error, "Error init WinIO Driver!"}}},
        {true, 0, 2, {{MessageKind::Error, "LPT ports not detected!"}}},
        {true, 1, 0, {}},
    };
    for (const Case& c : cases) {
        TestSystem<FakePortBackend> r(0x278);
        r.sys.port.PortAccessReady = false;
        r.sys.ControllerInfo.mcuSpeed = 5;
        r.backend.grant = c.grant;
        r.backend.portList.Count = c.count;

        EXPECT_EQ(InitPortAccess(r.sys), c.result);
        EXPECT_EQ(r.op.messages, c.messages);
        EXPECT_EQ(r.sys.port.PortBase, 0);
        EXPECT_EQ(r.sys.ControllerInfo.mcuSpeed, 0u);
        EXPECT_EQ(r.sys.port.PortAccessReady, c.grant);
        EXPECT_EQ(r.sys.ParallelPortList.Base[1], 0x378);
        EXPECT_EQ(r.backend.openCalls, 1);
    }
}

// Fixture parameterised by link mode. SetUp attaches the controller model to the scripted backend
// and requires port access to start, and Open probes port index 0 in the current mode.
class Probe : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        model.Attach(rig.backend);
        EXPECT_EQ(InitPortAccess(rig.sys), 0);
    }

    int Open() { return OpenPortConnection(rig.sys, 0, GetParam()); }
    const ControllerInfo& Info() const { return rig.sys.ControllerInfo; }

    TestSystem<ScriptedController> rig;
    ControllerModel model;
};

INSTANTIATE_TEST_SUITE_P(Modes, Probe, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeBiDir ? "BiDir" : "Epp"; });

// Index 0 selects the port at 0x378. One ECR write is expected, with a value that depends on the
// mode, then one reset. The identity read back fills the record, and the clock must see sleeps of
// 30, 1 and 60 in that order.
TEST_P(Probe, WorkingControllerIsReady)
{
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(rig.op.messages.empty());
    EXPECT_EQ(rig.sys.port.PortBase, 0x378);
    EXPECT_EQ(rig.backend.ecr, Bytes{uint8_t(GetParam() == LinkModeEpp ? 0x80 : 0x20)});
    EXPECT_EQ(rig.backend.resets, 1);
    EXPECT_EQ(Info().bootVersion, 0x0105);
    EXPECT_EQ(Info().firmwareVersion, 0x0152);
    EXPECT_EQ(Info().ramSizeKb, 128);
    EXPECT_EQ(rig.clock.sleeps, (std::vector<unsigned>{30, 1, 60}));
}

TEST_P(Probe, NoValidIdentityLeavesTheClearedRecord)
{
    struct Case {
        const char* what;
        bool silent;
        Bytes identity;
    };
    const Case cases[] = {
        {"silent", true, ControllerModel::Identity(0x0105, 0x0152, 128)},
        {"boot FFFF", false, ControllerModel::Identity(0xFFFF, 0x0152, 128)},
        {"no RAM", false, ControllerModel::Identity(0x0105, 0x0152, 0)},
    };
    // All cases reuse one rig, so each open follows the previous failed one. A silent board, a
    // boot version of 0xFFFF and zero RAM each count as no valid identity: Open returns 1 with no
    // message, and the record stays cleared except that mcuSpeed reads 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.backend.silent = c.silent;
        model.identity = c.identity;
        EXPECT_EQ(Open(), 1);
        EXPECT_TRUE(rig.op.messages.empty());
        EXPECT_EQ(Info().bootVersion, 0);
        EXPECT_EQ(Info().ramSizeKb, 0);
        EXPECT_EQ(Info().mcuSpeed, 1u);
    }
}

TEST_P(Probe, BootModeWarnsAndSkipsTheLinkCheck)
{
    // A firmware version of 0 with a good boot version is boot mode. The open still succeeds and
    // the warning is shown. Only the bytes 0, 0, 1 go out, and the record keeps the identity with
    // mcuSpeed 16000000.
    model.identity = ControllerModel::Identity(0x0105, 0x0000, 512);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(rig.op.messages, (Messages{{MessageKind::Error, BootModeWarning}}));
    EXPECT_EQ(rig.backend.sent, (Bytes{0, 0, 1}));
    EXPECT_EQ(Info().bootVersion, 0x0105);
    EXPECT_EQ(Info().ramSizeKb, 512);
    EXPECT_EQ(Info().mcuSpeed, 16000000u);
}

TEST_P(Probe, FailedLinkCheckZeroesTheRecord)
{
    // The wrong echo fails the link check after a valid identity. Unlike the no-identity case,
    // mcuSpeed and fpgaSpeed both end at 0, and no message is shown.
    model.echoWrongValue = 100;
    EXPECT_EQ(Open(), 1);
    EXPECT_TRUE(rig.op.messages.empty());
    EXPECT_EQ(Info().bootVersion, 0);
    EXPECT_EQ(Info().mcuSpeed, 0u);
    EXPECT_EQ(Info().fpgaSpeed, 0u);
}

TEST_P(Probe, AbsentPortKeepsThePortInUse)
{
    ASSERT_EQ(Open(), 0);
    // Indices past either end, including INT_MIN and INT_MAX, must be rejected before any port is
    // touched. The access count, PortBase and the first open's primitives all stay as they were,
    // and the call still returns 0 with an error message, whatever mode argument comes with it.
    for (int index : {1, -2, 8, 100, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        rig.op.messages.clear();
        const uint64_t accesses = rig.backend.reads + rig.backend.writes;
        EXPECT_EQ(OpenPortConnection(rig.sys, index, 1 - GetParam()), 0);
        EXPECT_EQ(rig.op.messages, (Messages{{MessageKind::Error, "Selected port not detected!"}}));
        EXPECT_EQ(rig.sys.port.PortBase, 0x378);
        EXPECT_EQ(rig.backend.reads + rig.backend.writes, accesses);
        EXPECT_EQ(Installed(rig.sys.link, GetParam() == LinkModeEpp ? EppLinkOps : BiDirLinkOps), true);
    }
}

TEST(OpenPortConnection, SecondPortGetsItsModeBeforeTheReset)
{
    TestSystem<FakePortBackend> r(0);
    r.backend.portList.Base[2] = 0x278;
    r.backend.portList.Count = 2;
    ASSERT_EQ(InitPortAccess(r.sys), 0);

    // Port index 1 maps to Base[2], so the list is 1-based while the index is 0-based, and 0x278
    // is chosen. Its mode write to 0x67A (base + 0x402) must come before the three control writes
    // at 0x27A (base + 2). With nothing attached, the open returns 1.
    EXPECT_EQ(OpenPortConnection(r.sys, 1, LinkModeBiDir), 1); // nothing answers
    EXPECT_EQ(r.sys.port.PortBase, 0x278);
    ASSERT_GE(r.backend.accesses.size(), 4u);
    EXPECT_EQ(r.backend.accesses[0], Out(0x67A, 0x20));
    EXPECT_EQ(r.backend.accesses[1], Out(0x27A, 0x02));
    EXPECT_EQ(r.backend.accesses[2], Out(0x27A, 0x00));
    EXPECT_EQ(r.backend.accesses[3], Out(0x27A, 0x04));
}

TEST(OpenPortConnection, WrongModeProbesWithTheInstalledPrimitives)
{
    TestSystem<ScriptedController> r;
    ControllerModel model;
    model.Attach(r.backend);
    ASSERT_EQ(InitPortAccess(r.sys), 0);

    // Mode 5 is neither known mode. A plain message is shown, no ECR write happens and the EPP
    // primitives are installed, yet the reset and the identity probe still run and the open
    // returns 0.
    EXPECT_EQ(OpenPortConnection(r.sys, 0, 5), 0);
    EXPECT_EQ(r.op.messages, (Messages{{MessageKind::Plain, "Wrong Port Mode!!!"}}));
    EXPECT_TRUE(r.backend.ecr.empty());
    EXPECT_EQ(r.backend.resets, 1);
    EXPECT_TRUE(Installed(r.sys.link, EppLinkOps));
    EXPECT_EQ(r.sys.ControllerInfo.bootVersion, 0x0105);
}

TEST(ClosePortConnection, IdlesTheLinkOnlyWhenAPortIsSelected)
{
    // With PortBase 0 nothing touches the port, but the backend is still closed once and access is
    // marked not ready.
    TestSystem<FakePortBackend> r(0);
    EXPECT_EQ(ClosePortConnection(r.sys), 0);
    EXPECT_TRUE(r.backend.accesses.empty());
    EXPECT_EQ(r.backend.closeCalls, 1);
    EXPECT_FALSE(r.sys.port.PortAccessReady);

    TestSystem<FakePortBackend> s;
    s.backend.SetValue(0x379, 0x01);
    s.backend.writesSetValue[0x379] = false;
    // With the default system the link is idled through the port at 0x378. The status register is
    // read, the value read is written back, then 0 follows, and finally 0x04 goes to the control
    // register.
    EXPECT_EQ(ClosePortConnection(s.sys), 0);
    EXPECT_EQ(s.backend.accesses, (std::vector<PortAccess>{In(0x379, 0x01), Out(0x379, 0x01), Out(0x379, 0x00),
                                                           Out(0x37A, 0x04)}));
    EXPECT_EQ(s.backend.closeCalls, 1);
}

} // namespace
} // namespace orvex::test
