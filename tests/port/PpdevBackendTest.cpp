/*
 * Drives PpdevBackend against FakeDevice, which records each open, ioctl, read, write and close as
 * a Call, so each test can compare the exact request sequence that a register access produces. The
 * fixture builds a backend for LPT2 over two scanned ports: LPT1 at 0x378 and LPT2 at 0xD010.
 * OpenIoAccess fills the port list, then opens and claims the matching /dev/parportN. Reads and
 * writes by I/O address turn into ppdev requests. An address on another detected port moves the
 * claim there, and a refused device answers 0xFF without further calls until a different port is
 * addressed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <sys/ioctl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>

#include "port/Port.h"
#include "port/linux/PpdevBackend.h"
#include "TempTree.h"

namespace orvex {
namespace {

using test::TempTree;

// One call on the device: what it was and the byte or int it carried.
struct Call {
    std::string what;
    // The data byte, direction, mode or transfer count the call carried; 0 for calls that carry
    // none.
    int arg = 0;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.what << "(" << c.arg << ")";
}

// Turns a ppdev request code into the name stored in a Call; unknown requests become "?" so a
// stray request still shows up in a mismatch.
const char* RequestName(unsigned long request)
{
    switch (request) {
    case PPEXCL: return "PPEXCL";
    case PPCLAIM: return "PPCLAIM";
    case PPRELEASE: return "PPRELEASE";
    case PPRDATA: return "PPRDATA";
    case PPWDATA: return "PPWDATA";
    case PPRSTATUS: return "PPRSTATUS";
    case PPRCONTROL: return "PPRCONTROL";
    case PPWCONTROL: return "PPWCONTROL";
    case PPDATADIR: return "PPDATADIR";
    case PPSETMODE: return "PPSETMODE";
    default: return "?";
    }
}

class FakeDevice final : public ParportDevice {
public:
    std::vector<Call>& calls;
    std::string openedPath;
    // Returned by Open as an errno value, so ENOENT or EACCES makes the open fail.
    int openError = 0;
    int claimError = 0;
    uint8_t registerValue = 0; // answer to every read request
    // Each Read or Write takes the next result from the front; once the queue is empty, every
    // transfer reports 1 byte.
    std::deque<long> transferResults; // of read()/write(), 1 when empty
    uint8_t eppByte = 0;

    explicit FakeDevice(std::vector<Call>& calls) : calls(calls) {}

    int Open(const std::string& path) override
    {
        openedPath = path;
        calls.push_back({"open"});
        return openError;
    }
    int Ioctl(unsigned long request, void* arg) override
    {
        const std::string name = RequestName(request);
        // Requests that pass an int (direction, mode) and requests that pass a byte to write are
        // recorded with that value. Any other request with an argument is a register read and
        // receives registerValue.
        int value = 0;
        if (request == PPDATADIR || request == PPSETMODE)
            value = *static_cast<int*>(arg);
        else if (request == PPWDATA || request == PPWCONTROL)
            value = *static_cast<unsigned char*>(arg);
        else if (arg)
            *static_cast<unsigned char*>(arg) = registerValue;
        calls.push_back({name, value});
        // Only PPCLAIM can fail, with claimError; PPEXCL and all register requests succeed.
        return request == PPCLAIM ? claimError : 0;
    }
    long Read(void* buffer, size_t count) override
    {
        calls.push_back({"read", static_cast<int>(count)});
        const long n = Next();
        // The byte is written only on a positive count, so a short or failed EPP read leaves the
        // buffer untouched.
        if (n > 0)
            *static_cast<unsigned char*>(buffer) = eppByte;
        return n;
    }
    long Write(const void* buffer, size_t count) override
    {
        calls.push_back({"write", *static_cast<const unsigned char*>(buffer)});
        (void)count;
        return Next();
    }
    void Close() override { calls.push_back({"close"}); }

private:
    long Next()
    {
        if (transferResults.empty())
            return 1;
        const long n = transferResults.front();
        transferResults.pop_front();
        return n;
    }
};

class PpdevBackendTest : public ::testing::Test {
protected:
    PpdevBackendTest()
    {
        tree.AddParport(0, "888\t1912\n");
        tree.AddParport(1, "53264\t53248\n");
        // The backend takes ownership of the device; device keeps a raw pointer, which stays valid
        // while backend lives.
        auto owned = std::make_unique<FakeDevice>(calls);
        device = owned.get();
        backend = std::make_unique<PpdevBackend>(std::move(owned), 2, tree.Root());
    }
    void Claim()
    {
        ASSERT_TRUE(backend->OpenIoAccess(ports, ready));
        // Drops the open and claim calls, so the test sees only the requests made by its own
        // accesses.
        calls.clear();
    }

    TempTree tree;
    std::vector<Call> calls;
    FakeDevice* device = nullptr;
    std::unique_ptr<PpdevBackend> backend;
    ParallelPortList ports;
    bool ready = false;
    // 53264 from parport1's base-addr: the LPT2 port the backend starts on.
    static constexpr uint16_t Base = 0xD010;
};

TEST_F(PpdevBackendTest, ClaimsTheDeviceExclusivelyAfterFillingTheList)
{
    EXPECT_TRUE(backend->OpenIoAccess(ports, ready));
    EXPECT_TRUE(ready);
    EXPECT_EQ(device->openedPath, tree.Root() + "/dev/parport1");
    // PPEXCL comes before PPCLAIM, asking for exclusive use before the port is claimed.
    EXPECT_EQ(calls, (std::vector<Call>{{"open"}, {"PPEXCL"}, {"PPCLAIM"}}));
    EXPECT_EQ(ports.Count, 2);
    EXPECT_EQ(ports.Base[2], Base);

    calls.clear();
    backend->CloseIoAccess(ready);
    EXPECT_FALSE(ready);
    EXPECT_EQ(calls, (std::vector<Call>{{"PPRELEASE"}, {"close"}}));
    // Once closed, reads give 0xFF and writes go nowhere, for the old port and any other alike, so
    // only PPRELEASE and close are recorded.
    EXPECT_EQ(backend->Read(Base), 0xFF);
    backend->Write(Base, 1);
    EXPECT_EQ(backend->Read(0x378), 0xFF) << "a closed backend moves to no other port";
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PpdevBackendTest, AnAbsentStartUpPortLeavesTheChoiceToTheOperator)
{
    auto owned = std::make_unique<FakeDevice>(calls);
    FakeDevice* lpt3Device = owned.get();
    PpdevBackend lpt3(std::move(owned), 3, tree.Root());
    // LPT3 was not scanned, so nothing is opened and no refusal reason is set yet.
    EXPECT_TRUE(lpt3.OpenIoAccess(ports, ready)) << "the connection reports the missing port";
    EXPECT_TRUE(ready);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lpt3.RefusalReason(), "");

    lpt3Device->registerValue = 0x5A;
    // LPT1's address is a scanned port, so the first access to it opens and claims parport0.
    EXPECT_EQ(lpt3.Read(0x378 + RegStatus), 0x5A) << "choosing a present port claims it";
    EXPECT_EQ(lpt3Device->openedPath, tree.Root() + "/dev/parport0");
}

TEST_F(PpdevBackendTest, RefusalsNameTheDeviceAndTheCause)
{
    device->openError = ENOENT;
    EXPECT_FALSE(backend->OpenIoAccess(ports, ready));
    EXPECT_FALSE(ready);
    EXPECT_EQ(ports.Count, 2) << "the list is filled even when access is refused";
    // ENOENT gives a hint about the ppdev module, and EACCES gives one about group lp.
    EXPECT_NE(backend->RefusalReason().find("/dev/parport1"), std::string::npos);
    EXPECT_NE(backend->RefusalReason().find("ppdev module"), std::string::npos);

    device->openError = EACCES;
    EXPECT_FALSE(backend->OpenIoAccess(ports, ready));
    EXPECT_NE(backend->RefusalReason().find("group lp"), std::string::npos);

    device->openError = 0;
    device->claimError = EBUSY;
    calls.clear();
    EXPECT_FALSE(backend->OpenIoAccess(ports, ready));
    EXPECT_FALSE(ready);
    // After a failed claim the device is closed again, so no descriptor stays open.
    EXPECT_EQ(calls, (std::vector<Call>{{"open"}, {"PPEXCL"}, {"PPCLAIM"}, {"close"}}));
    EXPECT_NE(backend->RefusalReason().find("exclusive"), std::string::npos);
    EXPECT_EQ(backend->Read(Base), 0xFF) << "nothing reaches an unclaimed device";
}

TEST_F(PpdevBackendTest, EachRegisterAccessMapsOntoItsRequest)
{
    Claim();
    device->registerValue = 0x5A;
    struct Case {
        const char* name;
        bool write;
        uint16_t offset;
        uint8_t value;    // written, or expected back
        std::vector<Call> calls;
    };
    // Bit 0x20 of a control write selects the data direction. It is sent as PPDATADIR only when it
    // changes, and it is stripped from the PPWCONTROL byte, so 0x24 becomes direction 1 and
    // control 0x04. The control read expects 0x2A: the low bits 0x0A of the device's 0x5A, plus
    // 0x20 from the reverse direction still set. ECR writes map to a PPSETMODE; 0xE0 has no mode,
    // and an ECR read returns the last value written without a call.
    const Case cases[] = {
        {"data in", false, RegData, 0x5A, {{"PPRDATA"}}},
        {"data out", true, RegData, 0xA5, {{"PPWDATA", 0xA5}}},
        {"status in", false, RegStatus, 0x5A, {{"PPRSTATUS"}}},
        {"status out", true, RegStatus, 0x01, {}},
        {"control out, reverse", true, RegControl, 0x24, {{"PPDATADIR", 1}, {"PPWCONTROL", 0x04}}},
        {"control out, same direction", true, RegControl, 0x26, {{"PPWCONTROL", 0x06}}},
        {"control in keeps the direction bit", false, RegControl, 0x2A, {{"PPRCONTROL"}}},
        {"control out, forward", true, RegControl, 0x05, {{"PPDATADIR", 0}, {"PPWCONTROL", 0x05}}},
        {"EPP data out", true, RegEppData, 0x33, {{"write", 0x33}}},
        {"EPP data in", false, RegEppData, 0x00, {{"read", 1}}},
        {"ECR: PS/2 byte mode", true, RegEcr, 0x20, {{"PPSETMODE", IEEE1284_MODE_BYTE}}},
        {"ECR: EPP", true, RegEcr, 0x80, {{"PPSETMODE", IEEE1284_MODE_EPP}}},
        {"ECR: standard", true, RegEcr, 0x00, {{"PPSETMODE", IEEE1284_MODE_COMPAT}}},
        {"ECR: ECP", true, RegEcr, 0x60, {{"PPSETMODE", IEEE1284_MODE_ECP}}},
        {"ECR: configuration mode has no counterpart", true, RegEcr, 0xE0, {}},
        {"ECR in reads back the last value", false, RegEcr, 0xE0, {}},
        {"EPP address register", true, 3, 0x11, {}},
        {"no detected port's register", true, static_cast<uint16_t>(0x3BC - Base), 0x11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Offsets are added to LPT2's base. The last case lands on 0x3BC, which belongs to no
        // scanned port and so reaches no device.
        const uint16_t address = static_cast<uint16_t>(Base + c.offset);
        if (c.write) {
            backend->Write(address, c.value);
        } else {
            EXPECT_EQ(backend->Read(address), c.value);
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(PpdevBackendTest, TheClaimFollowsTheLinkToAnotherPortAndBack)
{
    Claim();
    device->registerValue = 0x5A;
    backend->Write(Base + RegControl, 0x24);
    calls.clear();

    // An ECR write at LPT1's address releases LPT2 and claims parport0 before the byte mode is
    // set.
    backend->Write(0x378 + RegEcr, 0x20);
    EXPECT_EQ(device->openedPath, tree.Root() + "/dev/parport0");
    EXPECT_EQ(backend->DevicePath(), tree.Root() + "/dev/parport0");
    EXPECT_EQ(backend->Read(0x378 + RegStatus), 0x5A);
    // The direction set on the other port does not carry over.
    backend->Write(0x378 + RegControl, 0x24);
    EXPECT_EQ(calls, (std::vector<Call>{{"PPRELEASE"},
                                        {"close"},
                                        {"open"},
                                        {"PPEXCL"},
                                        {"PPCLAIM"},
                                        {"PPSETMODE", IEEE1284_MODE_BYTE},
                                        {"PPRSTATUS"},
                                        {"PPDATADIR", 1},
                                        {"PPWCONTROL", 0x04}}));

    calls.clear();
    // Addressing LPT2 again moves the claim back and leaves no refusal reason.
    EXPECT_EQ(backend->Read(Base + RegData), 0x5A);
    EXPECT_EQ(device->openedPath, tree.Root() + "/dev/parport1");
    EXPECT_EQ(calls, (std::vector<Call>{{"PPRELEASE"}, {"close"}, {"open"}, {"PPEXCL"}, {"PPCLAIM"}, {"PPRDATA"}}));
    EXPECT_EQ(backend->RefusalReason(), "");
}

TEST_F(PpdevBackendTest, RefusedMoveLeavesThatPortSilentUntilAWorkingOneIsAddressed)
{
    struct Case {
        int openError;
        int claimError;
        std::vector<Call> calls;
        const char* reason;
    };
    // Each case makes the move to parport0 fail, either at open or at claim; the held LPT2 device
    // is released first in both cases.
    const Case cases[] = {
        {EACCES, 0, {{"PPRELEASE"}, {"close"}, {"open"}}, "cannot open "},
        {0, EBUSY, {{"PPRELEASE"}, {"close"}, {"open"}, {"PPEXCL"}, {"PPCLAIM"}, {"close"}}, "cannot claim "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Claim();
        device->openError = c.openError;
        device->claimError = c.claimError;
        // The failed access answers 0xFF, and the reason begins by naming the device that refused.
        EXPECT_EQ(backend->Read(0x378 + RegStatus), 0xFF);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(backend->RefusalReason().rfind(c.reason + tree.Root() + "/dev/parport0", 0), 0u)
            << backend->RefusalReason();

        // No new attempt on every access: only a change of port tries again.
        calls.clear();
        backend->Write(0x378 + RegData, 0x11);
        EXPECT_EQ(backend->Read(0x378 + RegEcr), 0xFF);
        EXPECT_TRUE(calls.empty());

        device->openError = device->claimError = 0;
        device->registerValue = 0x78;
        EXPECT_EQ(backend->Read(Base + RegStatus), 0x78);
        // No PPRELEASE precedes the open, since nothing is held after the refused move.
        EXPECT_EQ(calls, (std::vector<Call>{{"open"}, {"PPEXCL"}, {"PPCLAIM"}, {"PPRSTATUS"}}));
        EXPECT_EQ(backend->RefusalReason(), "");
        // Closing resets the backend, so the next case's Claim starts again from LPT2.
        backend->CloseIoAccess(ready);
    }
}

TEST_F(PpdevBackendTest, ShortEppTransferSetsTheTimeOutBitUntilAStatusWrite)
{
    Claim();
    device->registerValue = 0x78;
    // In order: an EPP read that moves 0 bytes, a good write, then a write that returns -1.
    device->transferResults = {0, 1, -1};
    EXPECT_EQ(backend->Read(Base + RegEppData), 0xFF);
    // The short read sets bit 0x01 of status, turning 0x78 into 0x79.
    EXPECT_EQ(backend->Read(Base + RegStatus), 0x79);
    backend->Write(Base + RegEppData, 0x42); // a good transfer does not clear it
    EXPECT_EQ(backend->Read(Base + RegStatus), 0x79);
    backend->Write(Base + RegStatus, 0x79);
    EXPECT_EQ(backend->Read(Base + RegStatus), 0x78);
    backend->Write(Base + RegEppData, 0x42); // write refused by the driver
    EXPECT_EQ(backend->Read(Base + RegStatus), 0x79);
}

} // namespace
} // namespace orvex
