// The standard queries: identity record, serial number and the two-way link check.
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/ControllerInfo.h"
#include "link/Link.h"

namespace orvex {

namespace {
constexpr int PatternLength = 32;
// The echo run sends 100 through 132 inclusive, 33 bytes, and each must come back unchanged.
constexpr int EchoFirst = 100;
constexpr int EchoLast = 132;

void DropPending(Link& link)
{
    if (BytePending(link))
        link.ReceiveByte();
}
} // namespace

int ReadInfo(Link& link, ControllerInfo& info)
{
    link.SendByte(CmdReadInfo);
    // A missed byte clears the whole record, so a half-read reply never leaves mixed fields.
    for (int offset = 0; offset < ControllerInfo::Size; ++offset) {
        const int r = ReadReply(link, ReplyBudget);
        if (r == -1) {
            info.Clear();
            return 1;
        }
        info.StoreByte(offset, static_cast<uint8_t>(r));
    }
    // A full reply with boot version 0 or 0xFFFF is cleared like a missing one, yet 0 is returned,
    // so callers test the record rather than the result.
    if (info.bootVersion == 0 || info.bootVersion == 0xFFFF)
        info.Clear();
    return 0;
}

int ReadSerialNumber(Link& link, uint8_t (&serial)[16], int* statusByte)
{
    if (statusByte)
        *statusByte = -1;
    for (uint8_t& b : serial)
        b = 0;
    link.SendByte(CmdReadSerial);
    for (uint8_t& b : serial) {
        const int r = ReadReply(link, ReplyBudget);
        if (r == -1)
            return -1;
        b = static_cast<uint8_t>(r);
    }
    const int status = ReadReply(link, ReplyBudget);
    if (statusByte)
        *statusByte = status;
    // A missing status byte comes back from ReadReply as -1, which also gives 1.
    return status == 0 ? 0 : 1;
}

int LinkCheck(Link& link)
{
    // A stale pending byte would otherwise be taken as the first pattern byte.
    DropPending(link);
    link.SendByte(CmdNop);
    link.SendByte(CmdCountPattern);
    SendWord(link, PatternLength);
    // The pattern must read 0, 1, ... 31; any other byte, or -1 on time-out, fails with 1.
    for (int i = 0; i < PatternLength; ++i)
        if (ReadReply(link, ReplyBudget) != i)
            return 1;

    DropPending(link);
    link.SendByte(CmdEcho);
    for (int v = EchoFirst; v <= EchoLast; ++v) {
        link.SendByte(v);
        if (ReadReply(link, ReplyBudget) != v)
            return 2;
    }
    // CmdNop ends echo mode; its answer means nothing.
    link.SendByte(CmdNop);
    ReadReply(link, ReplyBudget);
    link.SendByte(CmdNop);
    return 0;
}

} // namespace orvex
