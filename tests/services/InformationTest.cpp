// The Information command's log text for each kind of answer.
#include <gtest/gtest.h>

#include <functional>

#include "services/Information.h"
#include "tests/support/ControllerModel.h"
#include "tests/support/FakeLog.h"
#include "tests/support/ScriptedController.h"
#include "tests/support/TestSystem.h"

namespace orvex::test {
namespace {

// Each test runs once per link mode; the parameter goes to SelectLinkMode.
class Information : public ::testing::TestWithParam<int> {
protected:
    // Makes a fresh rig for each call. A ControllerModel is attached to the scripted controller,
    // the link mode is selected, and then setUp may change the model or the controller before
    // ShowInformation runs. Returns the logged text.
    std::string Run(const std::function<void(ControllerModel&, ScriptedController&)>& setUp = {})
    {
        TestSystem<ScriptedController> rig;
        ControllerModel model;
        model.Attach(rig.backend);
        rig.link.SelectLinkMode(GetParam());
        // An empty setUp leaves the model's defaults in place.
        if (setUp)
            setUp(model, rig.backend);
        FakeLog log;
        ShowInformation(rig.sys, log);
        return log.text;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, Information, ::testing::Values(LinkModeBiDir, LinkModeEpp),
                         [](const auto& info) { return info.param == LinkModeBiDir ? "BiDir" : "Epp"; });

TEST_P(Information, FullAnswerGivesSevenLines)
{
    // The model's defaults differ from the board's only in the serial and CRC bytes.
    EXPECT_EQ(Run(), "Boot Version:1.05\r\n"
                     "Firmware Version: 1.52\r\n"
                     "RAM size: 128Kb\r\n"
                     "MCU speed: 16000000\r\n"
                     "FPGA speed: 40000000\r\n"
                     "Serial 0011-2233-4455-6677-8899-AABB-CCDD-EEFF\r\n"
                     "CRC = 0403 - 0201 - 0605\r\n");
}

TEST_P(Information, NoControllerShowsTheClearedRecordAndBothFailures)
{
    // A silent controller leaves the cleared record: versions 0.00, 0Kb, MCU speed 1, FPGA speed
    // 0, and then both failure lines.
    EXPECT_EQ(Run([](ControllerModel&, ScriptedController& c) { c.silent = true; }),
              "Boot Version:0.00\r\n"
              "Firmware Version: 0.00\r\n"
              "RAM size: 0Kb\r\n"
              "MCU speed: 1\r\n"
              "FPGA speed: 0\r\n"
              "Serial Not Read\r\n"
              "err!!! CRC Not Read!\r\n");
}

TEST_P(Information, EachReplyShowsAsItsLine)
{
    using SetUp = std::function<void(ControllerModel&, ScriptedController&)>;
    struct Case {
        const char* what;
        SetUp setUp;
        std::string line;
    };
    // A version shows as its high byte, a dot, then its low byte in hex, so 0x1A0F gives 1A.0F.
    // The CRC shows as three byte pairs, each high byte first, in the order second, first, third.
    // So 78 56 34 12 CD AB reads 1234 - 5678 - ABCD. A cut at key 28 after 3 bytes gives the
    // err!!! line, but after 6 only "CRC Not Read!".
    const Case cases[] = {
        {"two-digit major", [](ControllerModel& m, auto&) { m.identity = ControllerModel::Identity(0x0105, 0x1A0F, 64); },
         "Firmware Version: 1A.0F\r\nRAM size: 64Kb\r\n"},
        {"serial status", [](ControllerModel& m, auto&) { m.serialStatus = 1; }, "FPGA speed: 40000000\r\nSerial Not Read\r\nCRC"},
        {"serial cut", [](ControllerModel& m, auto&) { m.cutAfter[2] = 5; }, "\r\nSerial Not Read\r\nCRC"},
        {"crc status", [](ControllerModel& m, auto&) { m.crcStatus = 2; }, "EEFF\r\nCRC Not Read!\r\n"},
        {"crc cut", [](ControllerModel& m, auto&) { m.cutAfter[28] = 3; }, "EEFF\r\nerr!!! CRC Not Read!\r\n"},
        {"crc status missing", [](ControllerModel& m, auto&) { m.cutAfter[28] = 6; }, "EEFF\r\nCRC Not Read!\r\n"},
        {"crc values", [](ControllerModel& m, auto&) { m.crc = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB}; },
         "CRC = 1234 - 5678 - ABCD\r\n"},
        // Bytes left over from an earlier command must not reach the serial number.
        {"stale replies", [](ControllerModel& m, auto&) { m.identity.resize(40, 0x33); },
         "Serial 0011-2233-4455-6677-8899-AABB-CCDD-EEFF\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Run(c.setUp);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // Whatever the fault, the log still ends in CRLF.
        EXPECT_TRUE(text.ends_with("\r\n"));
    }
}

} // namespace
} // namespace orvex::test
