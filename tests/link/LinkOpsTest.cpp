// Register traffic of the two link modes, the mode selection and the reset pulse.
#include <gtest/gtest.h>

#include "link/Link.h"
#include "tests/support/FakePortBackend.h"
#include "tests/support/TestSystem.h"

namespace orvex::test {
namespace {

// Standard first parallel port layout: data at the base, status at base+1, control at base+2, EPP
// data at base+4 and the ECR at base+0x402.
constexpr uint16_t Data = 0x378;
constexpr uint16_t Status = 0x379;
constexpr uint16_t Control = 0x37A;
constexpr uint16_t EppData = 0x37C;
constexpr uint16_t Ecr = 0x77A;

using Rig = TestSystem<FakePortBackend>;

// Compares all four function pointers, so a partly installed table does not count.
bool Installed(const Link& link, const LinkOps& ops)
{
    return link.ops.SendByte == ops.SendByte && link.ops.ReceiveByte == ops.ReceiveByte &&
           link.ops.PollStatus == ops.PollStatus && link.ops.ResetLink == ops.ResetLink;
}

TEST(BiDirLink, SendByteWhosePeNeverRisesGivesUpAfterItsReadBudget)
{
    Rig r;
    r.link.ops = BiDirLinkOps;
    // Status 0x80 keeps bit 0x20 clear. SendByte writes control 0x05, polls status 100002 times,
    // then gives up with LinkError 0x20 and never writes data.
    r.backend.SetValue(Status, 0x80);

    EXPECT_EQ(r.link.SendByte(0x5A), 1);
    EXPECT_EQ(r.backend.ReadCount(Status), 100002u);
    EXPECT_EQ(r.link.LinkError, 0x20);
    EXPECT_EQ(r.backend.WritesTo(Control), std::vector<uint8_t>{0x05});
    EXPECT_EQ(r.backend.WriteCount(Data), 0u);
}

TEST(BiDirLink, SendByteWhoseBusyNeverRisesEndsIdleWithBusyError)
{
    Rig r;
    r.link.ops = BiDirLinkOps;
    r.backend.SetValue(Status, 0x20); // PE high, BUSY low for good

    // Only the low byte 0xA5 of 0x1A5 is written. The busy wait costs 4000 status reads after the
    // first two, and the line ends idle at control 0x04 with LinkError 0x81.
    EXPECT_EQ(r.link.SendByte(0x1A5), 1);
    EXPECT_EQ(r.link.LinkError, 0x81);
    EXPECT_EQ(r.backend.ReadCount(Status), 1u + 1u + 4000u);
    EXPECT_EQ(r.backend.WritesTo(Data), std::vector<uint8_t>{0xA5});
    EXPECT_EQ(r.backend.WritesTo(Control), (std::vector<uint8_t>{0x05, 0x07, 0x04}));
}

TEST(BiDirLink, SendAndReceiveFollowTheHandshake)
{
    Rig r;
    r.link.ops = BiDirLinkOps;
    // The scripted status values drive each handshake step in turn. The received byte is read from
    // the data port only after status falls from 0x80 to 0x00.
    r.backend.Script(Status, {0x00, 0xA0, 0x20, 0xA0});
    EXPECT_EQ(r.link.SendByte(0x33), 0);
    EXPECT_EQ(r.backend.Folded(), (std::vector<PortAccess>{
                                      Out(Control, 0x05), In(Status, 0x00), In(Status, 0xA0),
                                      Out(Data, 0x33), Out(Control, 0x07), In(Status, 0x20),
                                      Out(Control, 0x04), In(Status, 0xA0)}));

    r.backend.ClearRecord();
    r.backend.Script(Status, {0x80, 0x00, 0x80});
    r.backend.SetValue(Data, 0xC3);
    EXPECT_EQ(r.link.ReceiveByte(), 0xC3);
    EXPECT_EQ(r.backend.Folded(), (std::vector<PortAccess>{
                                      Out(Control, 0x24), Out(Control, 0x26), In(Status, 0x80),
                                      In(Status, 0x00), In(Data, 0xC3), Out(Control, 0x04),
                                      In(Status, 0x80)}));
    EXPECT_EQ(r.link.LinkError, 0);
}

TEST(BiDirLink, PollStatusCarriesTheLinkErrorUntilResetLink)
{
    Rig r;
    r.link.ops = BiDirLinkOps;
    r.backend.SetValue(Status, 0x7F); // INTR set, BUSY low, every other line high
    // A failed WaitBusy leaves a link error that PollStatus folds in. 0xC1 fits status bit 0x40
    // together with the busy error 0x81 seen above.
    EXPECT_EQ(r.link.WaitBusy(0x80), 1);
    EXPECT_EQ(r.link.PollStatus(), 0xC1);

    r.backend.ClearRecord();
    // ResetLink returns the low byte 0xFF without any port access. Afterwards PollStatus shows
    // only status bit 0x40, which is 0x40 for 0x7F and 0x00 for 0xBF.
    EXPECT_EQ(r.link.ResetLink(0x1FF), 0xFF);
    EXPECT_TRUE(r.backend.accesses.empty());
    EXPECT_EQ(r.link.PollStatus(), 0x40);
    r.backend.SetValue(Status, 0xBF);
    EXPECT_EQ(r.link.PollStatus(), 0x00);
}

TEST(EppLink, PrimitivesUseTheEppDataRegisterAndRawStatus)
{
    Rig r;
    // The rig's default ops are the EPP ones. PollStatus here returns the raw status even while
    // LinkErrorBusy is set.
    r.backend.SetValue(Status, 0x3F);
    r.link.LinkError = LinkErrorBusy;
    EXPECT_EQ(r.link.PollStatus(), 0x3F);

    r.backend.ClearRecord();
    // The send is one status read, then the low byte 0x42 written to the EPP data register.
    EXPECT_EQ(r.link.SendByte(0x142), 0);
    EXPECT_EQ(r.backend.accesses, (std::vector<PortAccess>{In(Status, 0x3F), Out(EppData, 0x42)}));

    r.backend.SetValue(EppData, 0x99);
    EXPECT_EQ(r.link.ReceiveByte(), 0x99);
}

// A chip with an ECR runs an EPP read cycle only with the data lines turned to inputs, and a
// write only with them driven: the lines turn once for a run of reads and back for the next write.
TEST(EppLink, DataLinesTurnOnceForARunOfReadsAndBackForTheNextWrite)
{
    Rig r;
    r.link.SelectLinkMode(LinkModeEpp);
    r.backend.SetValue(Status, 0x7F);
    r.backend.ClearRecord();
    r.link.SendByte(1); // the fake's EPP register reads back the last byte written
    r.link.ReceiveByte();
    r.link.ReceiveByte();
    r.link.SendByte(2);
    r.link.SendByte(3);
    r.link.ReceiveByte();
    // ResetLink in EPP reads status, writes it back, then writes it with bit 0 clear. It leaves
    // control at 0x04, so the next read turns the data lines again.
    r.link.ResetLink(0);
    r.link.ReceiveByte();
    r.link.ResetController();
    r.link.ReceiveByte();
    EXPECT_EQ(r.backend.accesses, (std::vector<PortAccess>{
                                      In(Status, 0x7F), Out(EppData, 1),                           // forward already
                                      Out(Control, 0x24), In(EppData, 1), In(EppData, 1),    // one turn, two reads
                                      Out(Control, 0x04), In(Status, 0x7F), Out(EppData, 2),       // turned back
                                      In(Status, 0x7F), Out(EppData, 3),                           //
                                      Out(Control, 0x24), In(EppData, 3),                       //
                                      In(Status, 0x7F), Out(Status, 0x7F), Out(Status, 0x7E),      // ResetLink
                                      Out(Control, 0x04),                                          //   idles the lines
                                      Out(Control, 0x24), In(EppData, 3),                       //
                                      Out(Control, 0x02), Out(Control, 0x00), Out(Control, 0x04), // the reset pulse
                                      Out(Control, 0x24), In(EppData, 3),
                                  }));
}

TEST(EppLink, SendByteWhosePeNeverRisesWritesNothing)
{
    Rig r;
    // Status 0xDF keeps bit 0x20 clear, so all 100002 accesses are status reads and no byte is
    // written.
    r.backend.SetValue(Status, 0xDF);
    EXPECT_EQ(r.link.SendByte(1), 1);
    EXPECT_EQ(r.backend.ReadCount(Status), 100002u);
    EXPECT_EQ(r.backend.accesses.size(), 100002u);
    EXPECT_EQ(r.link.LinkError, 0x20);
}

TEST(SelectLinkMode, EppWritesTheEcrThenClearsTheTimeOutBothWays)
{
    Rig r;
    r.link.ops = BiDirLinkOps;
    r.backend.SetValue(Status, 0x5B);
    // Writes no longer change the status value, so both write-backs are recorded against the same
    // read value 0x5B.
    r.backend.writesSetValue[Status] = false;

    EXPECT_EQ(r.link.SelectLinkMode(LinkModeEpp), 0);
    EXPECT_TRUE(Installed(r.link, EppLinkOps));
    // After the ECR write, status is written back as read and then with bit 0 clear, covering
    // chips that clear the EPP timeout on either value. Control then goes to 0x04.
    EXPECT_EQ(r.backend.accesses, (std::vector<PortAccess>{Out(Ecr, 0x80), In(Status, 0x5B), Out(Status, 0x5B),
                                                           Out(Status, 0x5A), Out(Control, 0x04)}));
}

TEST(SelectLinkMode, BiDirWritesOnlyTheEcr)
{
    Rig r;
    EXPECT_EQ(r.link.SelectLinkMode(LinkModeBiDir), 0);
    EXPECT_TRUE(Installed(r.link, BiDirLinkOps));
    // BiDir needs no timeout clearing, so the only access is the ECR write and no message is
    // shown.
    EXPECT_EQ(r.backend.accesses, std::vector<PortAccess>{Out(Ecr, 0x20)});
    EXPECT_TRUE(r.op.messages.empty());
}

TEST(SelectLinkMode, UnknownModeIsRefusedAndChangesNothing)
{
    // Each refused mode returns 1, keeps the installed ops, touches no port and shows a plain
    // message.
    for (int mode : {2, 5, -1}) {
        Rig r;
        r.link.ops = BiDirLinkOps;
        EXPECT_EQ(r.link.SelectLinkMode(mode), 1);
        EXPECT_TRUE(Installed(r.link, BiDirLinkOps));
        EXPECT_TRUE(r.backend.accesses.empty());
        EXPECT_EQ(r.op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Wrong Port Mode!!!"}}));
    }
}

TEST(ResetController, PulsesTheControlLinesWithItsPauses)
{
    Rig r;
    std::vector<size_t> sleepsBeforeWrite;
    r.backend.onWrite = [&](uint16_t, uint8_t) { sleepsBeforeWrite.push_back(r.clock.sleeps.size()); };

    EXPECT_EQ(r.link.ResetController(), 0);
    EXPECT_EQ(r.backend.WritesTo(Control), (std::vector<uint8_t>{0x02, 0x00, 0x04}));
    EXPECT_EQ(r.backend.accesses.size(), 3u);
    // Each write records how many sleeps came before it, so the order is: write 0x02, sleep 30,
    // write 0x00, sleep 1, write 0x04, sleep 60.
    EXPECT_EQ(sleepsBeforeWrite, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(r.clock.sleeps, (std::vector<unsigned>{30, 1, 60}));
}

TEST(Link, ClosedOutputGateDropsEveryWrite)
{
    Rig r;
    // With PortAccessReady false, both the mode switch and the reset pulse must reach the backend
    // only as reads.
    r.sys.port.PortAccessReady = false;
    r.link.SelectLinkMode(LinkModeEpp);
    r.link.ResetController();
    for (const PortAccess& a : r.backend.accesses)
        EXPECT_EQ(a.kind, AccessKind::Read);
}

} // namespace
} // namespace orvex::test
