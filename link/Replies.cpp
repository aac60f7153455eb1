// Reply primitives: a byte is pending when PollStatus shows bit 6.
#include "link/Commands.h"
#include "link/Link.h"

namespace orvex {

namespace {
constexpr int FlushLimit = 200;
} // namespace

int DrainByte(Link& link)
{
    if (!BytePending(link))
        return 0;
    // Bit 8 marks a byte taken, so a received 0 (0x100) differs from nothing pending (0).
    return 0x100 | (link.ReceiveByte() & 0xFF);
}

int KeepReadingReply(Link& link, int budget)
{
    for (int i = 0; i < budget; ++i)
        if (BytePending(link))
            return link.ReceiveByte() & 0xFF;
    return -1;
}

int FlushReplies(Link& link)
{
    link.PortDelay(1);
    // After one status read of delay, up to 200 pending bytes are dropped; 1 means bytes were
    // still pending after the 200th.
    for (int i = 0; i < FlushLimit; ++i) {
        if (!BytePending(link))
            return 0;
        link.ReceiveByte();
    }
    return 1;
}

int SendWord(Link& link, int value)
{
    const int low = link.SendByte(value & 0xFF);
    const int high = link.SendByte((value >> 8) & 0xFF);
    // ORing the two results gives 1 when either byte's handshake timed out.
    return low | high;
}

} // namespace orvex
