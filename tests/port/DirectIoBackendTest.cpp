/*
 * Tests DirectIoBackend, which gets raw port access through a DirectIo interface for the parallel
 * ports found under a given root directory, and passes on only the reads and writes that fall
 * inside the current grant. A grant covers 8 registers at the port base and 3 at its ECP block.
 * Addressing another detected port moves the grant there, while accesses to addresses of no
 * detected port are dropped and reads return 0xFF. A refused grant undoes what was granted and
 * leaves a reason that names the cause and points to ppdev. FakeDirectIo logs every permit,
 * revoke, in and out, so each test compares the exact sequence.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "port/linux/DirectIoBackend.h"
#include "port/linux/LinuxDirectIo.h"
#include "port/Port.h"
#include "TempTree.h"

namespace orvex {
namespace {

using test::TempTree;

// One logged call: arg holds the register count for a permit or revoke, the value for an out, and
// 0 for an in.
struct Access {
    char kind; // 'P' permit on, 'p' permit off, 'I' in, 'O' out
    unsigned address;
    unsigned arg;
    bool operator==(const Access&) const = default;
};

// Prints an access in gtest failure messages as its kind followed by the address and arg in hex.
std::ostream& operator<<(std::ostream& os, const Access& a)
{
    return os << a.kind << std::hex << a.address << "," << a.arg;
}

class FakeDirectIo final : public DirectIo {
public:
    std::vector<Access>& log;
    int refuseFrom = -1; // first address whose grant is refused
    int refusal = EPERM;
    bool capability = true;

    explicit FakeDirectIo(std::vector<Access>& log) : log(log) {}
    // A grant starting at refuseFrom fails with refusal, while a revoke always succeeds.
    int Permit(uint16_t first, unsigned count, bool on) override
    {
        log.push_back({on ? 'P' : 'p', first, count});
        return on && first == refuseFrom ? refusal : 0;
    }
    bool HasRawIoCapability() override { return capability; }
    // Every read answers 0x5A, so a 0x5A result proves the instruction was issued and 0xFF proves
    // it was not.
    uint8_t In(uint16_t address) override
    {
        log.push_back({'I', address, 0});
        return 0x5A;
    }
    void Out(uint16_t address, uint8_t value) override { log.push_back({'O', address, value}); }
};

class DirectIoBackendTest : public ::testing::Test {
protected:
    // Builds a backend for startup port number lpt over the temp tree. It keeps a raw pointer to
    // the fake so a test can change the fake's behaviour after ownership has moved.
    std::unique_ptr<DirectIoBackend> Make(int lpt)
    {
        auto owned = std::make_unique<FakeDirectIo>(log);
        io = owned.get();
        return std::make_unique<DirectIoBackend>(std::move(owned), lpt, tree.Root());
    }

    TempTree tree;
    std::vector<Access> log;
    FakeDirectIo* io = nullptr;
    ParallelPortList ports;
    bool ready = false;
};

TEST_F(DirectIoBackendTest, GrantsExactlyTheRegistersAndFindsTheEcrWhereThePortHasIt)
{
    struct Case {
        const char* baseAddr;
        uint16_t base;
        uint16_t ecpBlock;
    };
    // Each base_addr text holds two decimal addresses: 888 and 1912 are 0x378 and 0x778, and 53264
    // and 53248 are 0xD010 and 0xD000. When the second is 0, as with 632 (0x278), the ECP block is
    // taken as base + 0x400, which is 0x678.
    const Case cases[] = {
        {"888\t1912\n", 0x378, 0x778},    // legacy port
        {"53264\t53248\n", 0xD010, 0xD000}, // PCIe card: ECR at its high base + 2
        {"632\t0\n", 0x278, 0x678},       // no high base reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseAddr);
        tree.AddParport(0, c.baseAddr);
        log.clear();
        // Make(1) asks for LPT1, whose base is stored in ports.Base[1].
        auto backend = Make(1);
        ready = false;
        ASSERT_TRUE(backend->OpenIoAccess(ports, ready));
        EXPECT_TRUE(ready);
        EXPECT_EQ(ports.Base[1], c.base);

        // RegControl lands at base + 2, but RegEcr lands at the ECP block + 2. For the card this
        // is 0xD002, not base + 0x402.
        backend->Write(c.base + RegControl, 0x04);
        backend->Write(c.base + RegEcr, 0x80);
        EXPECT_EQ(backend->Read(c.base + RegEppData), 0x5A);
        EXPECT_EQ(backend->Read(c.base + 8), 0xFF);      // beyond the grant: no instruction
        // base + 0x403 lies just past the three ECP registers, and 0x3BC belongs to no detected
        // port, so neither access reaches the fake.
        backend->Write(c.base + 0x403, 0);
        backend->Write(0x3BC, 0);

        // Revokes come in the reverse of the grant order, ECP block first.
        backend->CloseIoAccess(ready);
        EXPECT_FALSE(ready);
        // After close, even the port's own base returns 0xFF without an instruction.
        EXPECT_EQ(backend->Read(c.base), 0xFF);

        const unsigned ecr = c.ecpBlock + 2u;
        EXPECT_EQ(log, (std::vector<Access>{
                           {'P', c.base, 8},
                           {'P', c.ecpBlock, 3},
                           {'O', c.base + 2u, 0x04},
                           {'O', ecr, 0x80},
                           {'I', c.base + 4u, 0},
                           {'p', c.ecpBlock, 3},
                           {'p', c.base, 8},
                       }));
    }
}

TEST_F(DirectIoBackendTest, AbsentPortNeedsNoGrant)
{
    auto backend = Make(1);
    // With no port in the tree, open still succeeds because there is nothing to grant.
    EXPECT_TRUE(backend->OpenIoAccess(ports, ready));
    EXPECT_TRUE(ready);
    EXPECT_EQ(ports.Count, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectIoBackendTest, TheGrantFollowsTheLinkToAnotherPortAndBack)
{
    tree.AddParport(0, "888\t1912\n");
    tree.AddParport(1, "53264\t53248\n");
    auto backend = Make(1);
    ASSERT_TRUE(backend->OpenIoAccess(ports, ready));
    // Clearing the log after open leaves only the moves. Each move revokes the old port's two
    // ranges, grants the new port's two, and then issues the access.
    log.clear();

    backend->Write(0xD010 + RegEcr, 0x80);
    EXPECT_EQ(backend->Read(0xD010 + RegStatus), 0x5A);
    // 0x3BC is no detected port, so the grant on 0xD010 stays, and the next move back starts by
    // revoking it.
    EXPECT_EQ(backend->Read(0x3BC), 0xFF) << "no detected port: the grant stays";
    EXPECT_EQ(backend->Read(0x378 + RegStatus), 0x5A);
    EXPECT_EQ(log, (std::vector<Access>{
                       {'p', 0x778, 3},
                       {'p', 0x378, 8},
                       {'P', 0xD010, 8},
                       {'P', 0xD000, 3},
                       {'O', 0xD002, 0x80},
                       {'I', 0xD011, 0},
                       {'p', 0xD000, 3},
                       {'p', 0xD010, 8},
                       {'P', 0x378, 8},
                       {'P', 0x778, 3},
                       {'I', 0x379, 0},
                   }));
    EXPECT_EQ(backend->RefusalReason(), "");

    log.clear();
    backend->CloseIoAccess(ready);
    // Once the backend is closed, no address triggers a new grant.
    EXPECT_EQ(backend->Read(0xD011), 0xFF) << "a closed backend moves to no other port";
    EXPECT_EQ(log, (std::vector<Access>{{'p', 0x778, 3}, {'p', 0x378, 8}}));
}

TEST_F(DirectIoBackendTest, RefusedMoveLeavesThatPortSilentUntilAWorkingOneIsAddressed)
{
    tree.AddParport(0, "888\t1912\n");
    tree.AddParport(1, "632\t0\n");
    auto backend = Make(1);
    ASSERT_TRUE(backend->OpenIoAccess(ports, ready));
    log.clear();
    // Only the second half of LPT2's grant fails, so the base range already granted must be
    // withdrawn.
    io->refuseFrom = 0x678; // LPT2's ECP block

    // Both this read and the following write to LPT2 issue nothing, and the write makes no new
    // grant attempt: the log ends with the withdrawal.
    EXPECT_EQ(backend->Read(0x278 + RegStatus), 0xFF);
    backend->Write(0x278 + RegData, 0x11);
    EXPECT_EQ(log, (std::vector<Access>{
                       {'p', 0x778, 3},
                       {'p', 0x378, 8},
                       {'P', 0x278, 8},
                       {'P', 0x678, 3},
                       {'p', 0x278, 8},
                   }));
    // The reason starts with the port name and its base in hex, and it includes the device path
    // under the tree root.
    EXPECT_EQ(backend->RefusalReason().rfind("ioperm refused for LPT2 at 0278H: ", 0), 0u)
        << backend->RefusalReason();
    EXPECT_NE(backend->RefusalReason().find(tree.Root() + "/dev/parport1"), std::string::npos);

    log.clear();
    io->refuseFrom = -1;
    // Addressing LPT1 grants it afresh with no revoke first, since nothing was held, and this
    // clears the reason.
    backend->Write(0x378 + RegData, 0x22);
    EXPECT_EQ(log, (std::vector<Access>{{'P', 0x378, 8}, {'P', 0x778, 3}, {'O', 0x378, 0x22}}));
    EXPECT_EQ(backend->RefusalReason(), "");
}

TEST_F(DirectIoBackendTest, AbsentStartUpPortLeavesTheOthersWithinReach)
{
    tree.AddParport(1, "632\t0\n");
    auto backend = Make(1);
    // Only parport 1 exists, so the startup port LPT1 is absent. Open grants nothing, and the
    // first access to LPT2 grants it on demand.
    ASSERT_TRUE(backend->OpenIoAccess(ports, ready));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(backend->Read(0x278 + RegStatus), 0x5A);
    EXPECT_EQ(log, (std::vector<Access>{{'P', 0x278, 8}, {'P', 0x678, 3}, {'I', 0x279, 0}}));
}

TEST_F(DirectIoBackendTest, RefusalNamesTheCauseAndPointsToPpdev)
{
    struct Case {
        const char* lockdown; // nullptr: no lockdown file
        bool capability;
        int refuseFrom;
        int error;
        const char* cause;
    };
    // The bracketed word of the lockdown file marks the active mode. A mode other than none is
    // named as the cause; otherwise a missing capability is named, and ENOSYS reads as not
    // implemented.
    const Case cases[] = {
        {"none integrity [confidentiality]\n", true, 0x378, EPERM, "locked down (confidentiality)"},
        {"[none] integrity confidentiality\n", false, 0x378, EPERM, "CAP_SYS_RAWIO"},
        {nullptr, false, 0x778, EPERM, "CAP_SYS_RAWIO"},
        {nullptr, true, 0x378, ENOSYS, "not implemented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        TempTree machine;
        machine.AddParport(0, "888\t1912\n");
        if (c.lockdown)
            machine.Write("sys/kernel/security/lockdown", c.lockdown);
        log.clear();
        auto owned = std::make_unique<FakeDirectIo>(log);
        owned->capability = c.capability;
        owned->refuseFrom = c.refuseFrom;
        owned->refusal = c.error;
        // Each case builds its own tree and backend so the fake can be configured before ownership
        // moves.
        DirectIoBackend backend(std::move(owned), 1, machine.Root());
        ready = false;
        EXPECT_FALSE(backend.OpenIoAccess(ports, ready));
        EXPECT_FALSE(ready);
        // The port is listed even though access was refused.
        EXPECT_EQ(ports.Base[1], 0x378);
        const std::string reason = backend.RefusalReason();
        EXPECT_NE(reason.find(c.cause), std::string::npos) << reason;
        EXPECT_NE(reason.find("ppdev"), std::string::npos) << reason;
        EXPECT_NE(reason.find(machine.Root() + "/dev/parport0"), std::string::npos) << reason;
        // A part that was granted is withdrawn again.
        if (c.refuseFrom == 0x778) {
            EXPECT_EQ(log.back(), (Access{'p', 0x378, 8}));
        }
        EXPECT_EQ(backend.Read(0x378), 0xFF);
    }
}

TEST(DirectIoOnThisMachine, RefusedIopermExplainsItselfAndSuggestsPpdev)
{
    TempTree tree;
    tree.AddParport(0, "888\t1912\n");
    // Runs the real instructions. When this machine grants the permit, as a privileged run may,
    // the test is skipped, because only a refusal can be checked.
    DirectIoBackend backend(std::make_unique<LinuxDirectIo>(), 1, tree.Root());
    ParallelPortList ports;
    bool ready = false;
    if (backend.OpenIoAccess(ports, ready)) {
        backend.CloseIoAccess(ready);
        GTEST_SKIP() << "this machine grants ioperm";
    }
    EXPECT_FALSE(ready);
    EXPECT_NE(backend.RefusalReason().find("ioperm refused for LPT1 at 0378H"), std::string::npos);
    EXPECT_NE(backend.RefusalReason().find("use ppdev"), std::string::npos);
}

} // namespace
} // namespace orvex
