// "LPT port", "LPT Tx" and "LPT Rx" on the virtual board, where every port access takes 1 us.
#include <gtest/gtest.h>

#include "diagnostics/TestCatalogue.h"
#include "tests/diagnostics/SimSystem.h"

namespace orvex::test {
namespace {

class LinkTestsTest : public ::testing::TestWithParam<int> {
protected:
    int mode() const { return GetParam(); }
    // The byte rate of a handshake: 2 port accesses a byte in EPP, 7 in BiDir.
    const char* byteRate() const { return mode() == LinkModeEpp ? "500000" : "142857"; }
    // Receiving, EPP turns the data lines once before the run of 50000 bytes: one access more.
    const char* rxRate() const { return mode() == LinkModeEpp ? "499995" : "142857"; }
};

TEST_P(LinkTestsTest, PassReportsTheRatesOfTheVirtualPort)
{
    SimSystem s({}, mode());
    const TestOutcome port = s.Run(TestLptPort);
    EXPECT_EQ(port.result, "Speed 1000000\r\n");
    const TestOutcome tx = s.Run(TestLptTx);
    EXPECT_EQ(tx.result, std::string("Speed ") + byteRate() + "\r\n");
    const TestOutcome rx = s.Run(TestLptRx);
    EXPECT_EQ(rx.result, std::string("Speed ") + rxRate() + ". passed\r\n");
    for (const TestOutcome& out : {port, tx, rx}) {
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.verdict, Verdict::Passed);
    }
}

TEST_P(LinkTestsTest, WithoutCounterNoRatesButTheChecksStillRun)
{
    SimSystem s({}, mode(), SimSystem::WithoutCounter);
    EXPECT_EQ(s.Run(TestLptPort).result, "");
    EXPECT_EQ(s.Run(TestLptTx).result, "");
    EXPECT_EQ(s.Run(TestLptRx).result, "passed\r\n");

    s.config().replyFaults.push_back({.command = 26, .cutAfter = 4});
    const TestOutcome rx = s.Run(TestLptRx);
    EXPECT_EQ(rx.result, "Interface error 05:FFFFFFFF\r\n");
    EXPECT_EQ(rx.verdict, Verdict::Failed);
}

// Each fault is set once the board has started, so that only the test meets it.
struct LinkFault {
    const char* name;
    unsigned test;
    std::function<void(SimSystem&)> inject;
    std::string result; // "RATE" stands for the mode's byte rate
};

TEST_P(LinkTestsTest, FailureRows)
{
    const LinkFault faults[] = {
        {"PE never rises", TestLptTx, [](SimSystem& s) { s.config().silent = true; },
         "PE signal error, failed\r\n"},
        // BiDir: BUSY never acknowledges the strobe; EPP: the port flags a time-out.
        {"handshake time-out", TestLptTx,
         [](SimSystem& s) { s.config().statusStuckHigh = s.sys.link.ops.SendByte == EppLinkOps.SendByte ? 0x01 : 0x80; },
         "BUSY signal error, failed\r\n"},
        {"PE drops in the run", TestLptTx,
         [](SimSystem& s) { s.config().takeBytes = static_cast<long>(s.received().size()) + 2 + 1000; },
         "failed\r\n"},
        {"INTR stuck", TestLptRx, [](SimSystem& s) { s.config().statusStuckHigh = 0x40; },
         "INTR signal error.\r\n"},
        {"no block", TestLptRx, [](SimSystem& s) { s.config().replyFaults.push_back({.command = 14, .cutAfter = 0}); },
         "No rx data.\r\nfailed\r\n"},
        {"short block", TestLptRx,
         [](SimSystem& s) { s.config().replyFaults.push_back({.command = 14, .cutAfter = 100}); },
         "Small rx block.\r\nfailed\r\n"},
        // The rest of the block is still on offer after the wrong byte.
        {"wrong sixth byte", TestLptRx,
         [](SimSystem& s) { s.config().replyFaults.push_back({.command = 14, .corruptAt = 5, .corruptValue = 0x07}); },
         "Rx Wrong data byte 07 05\r\nRx nonwaiting data\r\nfailed\r\n"},
        {"echo of 5 missing", TestLptRx,
         [](SimSystem& s) { s.config().replyFaults.push_back({.command = 26, .cutAfter = 4}); },
         "Speed RATE. Interface error 05:FFFFFFFF\r\n"},
    };
    for (const LinkFault& f : faults) {
        SimSystem s({}, mode());
        f.inject(s);
        const TestOutcome out = s.Run(f.test);
        std::string expected = f.result;
        if (const size_t at = expected.find("RATE"); at != std::string::npos)
            expected.replace(at, 4, rxRate());
        EXPECT_EQ(out.result, expected) << f.name;
        EXPECT_EQ(out.verdict, Verdict::Failed) << f.name;
        EXPECT_EQ(out.status, 0) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, LinkTestsTest, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeEpp ? "Epp" : "BiDir"; });

} // namespace
} // namespace orvex::test
