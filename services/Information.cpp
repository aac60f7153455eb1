#include "services/Information.h"

#include "base/Format.h"
#include "base/Log.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

namespace {
constexpr int CrcBytes = 6;

void AppendIdentity(const ControllerInfo& info, Log& log)
{
    log.AppendLog(Format("Boot Version:%X.%02X\r\nFirmware Version: %X.%02X\r\n",
                         info.bootVersion >> 8, info.bootVersion & 0xFF,
                         info.firmwareVersion >> 8, info.firmwareVersion & 0xFF));
    log.AppendLog(Format("RAM size: %uKb\r\nMCU speed: %u\r\nFPGA speed: %u\r\n",
                         unsigned(info.ramSizeKb), unsigned(info.mcuSpeed), unsigned(info.fpgaSpeed)));
}

void AppendSerial(Link& link, Log& log)
{
    uint8_t s[16];
    if (ReadSerialNumber(link, s) != 0) {
        log.AppendLog("Serial Not Read\r\n");
        return;
    }
    log.AppendLog(Format("Serial %02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X\r\n",
                         s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
                         s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15]));
}

void AppendCrc(Link& link, Log& log)
{
    link.SendByte(CmdReadCrc);
    int c[CrcBytes];
    for (int& b : c) {
        b = ReadReply(link, ReplyBudget);
        if (b == -1) {
            log.AppendLog("err!!! ");
            log.AppendLog("CRC Not Read!\r\n");
            return;
        }
    }
    if (ReadReply(link, ReplyBudget) != 0) {
        log.AppendLog("CRC Not Read!\r\n");
        return;
    }
    // A 32-bit and a 16-bit value, both sent low byte first.
    log.AppendLog(Format("CRC = %02X%02X - %02X%02X - %02X%02X\r\n", c[3], c[2], c[1], c[0], c[5], c[4]));
}
} // namespace

void ShowInformation(System& sys, Log& log)
{
    Link& link = sys.link;
    ReadInfo(link, sys.ControllerInfo);
    AppendIdentity(sys.ControllerInfo, log);
    // The preamble of three CmdNop ends whatever the identity request left open; FlushReplies
    // then drops what the controller still had to say.
    for (int i = 0; i < 3; ++i)
        link.SendByte(CmdNop);
    FlushReplies(link);
    AppendSerial(link, log);
    AppendCrc(link, log);
}

} // namespace orvex
