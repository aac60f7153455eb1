/*
 * Reads the controller's identity, serial number and CRC values and writes them to a Log as text
 * lines. ShowInformation refreshes sys.ControllerInfo and prints it first. Both entry points then
 * share the serial and CRC steps, which return whatever bytes arrived even when the log says they
 * were not read. ReadSerialAndCrc runs those steps into a log that drops everything.
 */
#include "services/Information.h"

#include <algorithm>
#include <iterator>

#include "base/Format.h"
#include "base/Log.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {
// Drops every append and clear, so the same steps run without output.
class NoLog final : public Log {
public:
    void AppendLog(const std::string&) override {}
    void ClearLog() override {}
};

void AppendIdentity(const ControllerInfo& info, Log& log)
{
    // Each version holds the major number in its high byte and the minor in its low byte, both in
    // hex: 0x0105 prints as 1.05.
    log.AppendLog(Format("Boot Version:%X.%02X\r\nFirmware Version: %X.%02X\r\n",
                         info.bootVersion >> 8, info.bootVersion & 0xFF,
                         info.firmwareVersion >> 8, info.firmwareVersion & 0xFF));
    log.AppendLog(Format("RAM size: %uKb\r\nMCU speed: %u\r\nFPGA speed: %u\r\n",
                         unsigned(info.ramSizeKb), unsigned(info.mcuSpeed), unsigned(info.fpgaSpeed)));
}

void AppendSerial(Link& link, Log& log, StatusReply<16>& serial)
{
    uint8_t s[16];
    const int r = ReadSerialNumber(link, s, &serial.status);
    // A result of -1 means the bytes never came, while any other nonzero result is a bad status;
    // both print Serial Not Read.
    serial.complete = r != -1;
    std::copy(std::begin(s), std::end(s), serial.bytes.begin());
    if (r != 0) {
        log.AppendLog("Serial Not Read\r\n");
        return;
    }
    log.AppendLog(Format("Serial %02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X\r\n",
                         s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
                         s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15]));
}

void AppendCrc(Link& link, Log& log, StatusReply<6>& crc)
{
    link.SendByte(CmdReadCrc);
    for (uint8_t& b : crc.bytes) {
        const int r = ReadReply(link, ReplyBudget);
        // A missing byte ends the read with complete still false and status still -1.
        if (r == -1) {
            log.AppendLog("err!!! ");
            log.AppendLog("CRC Not Read!\r\n");
            return;
        }
        b = static_cast<uint8_t>(r);
    }
    crc.complete = true;
    crc.status = ReadReply(link, ReplyBudget);
    if (crc.status != 0) {
        log.AppendLog("CRC Not Read!\r\n");
        return;
    }
    // A 32-bit and a 16-bit value, both sent low byte first.
    const auto& c = crc.bytes;
    // Bytes 78 56 34 12 CD AB print as CRC = 1234 - 5678 - ABCD.
    log.AppendLog(Format("CRC = %02X%02X - %02X%02X - %02X%02X\r\n", c[3], c[2], c[1], c[0], c[5], c[4]));
}

// Steps 4 to 6 of the command.
SerialAndCrc AppendSerialAndCrc(Link& link, Log& log)
{
    // The preamble of three CmdNop ends whatever the identity request left open; FlushReplies
    // then drops what the controller still had to say.
    for (int i = 0; i < 3; ++i)
        link.SendByte(CmdNop);
    FlushReplies(link);
    SerialAndCrc read;
    // The serial is read first; the CRC request is then sent whatever the serial read gave.
    AppendSerial(link, log, read.serial);
    AppendCrc(link, log, read.crc);
    return read;
}
} // namespace

SerialAndCrc ShowInformation(System& sys, Log& log)
{
    ReadInfo(sys.link, sys.ControllerInfo);
    AppendIdentity(sys.ControllerInfo, log);
    return AppendSerialAndCrc(sys.link, log);
}

SerialAndCrc ReadSerialAndCrc(System& sys)
{
    NoLog none;
    return AppendSerialAndCrc(sys.link, none);
}

} // namespace orvex
