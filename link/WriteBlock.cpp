// The checksummed 5120-byte block transfer, paced by port reads.
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/Link.h"

namespace orvex {

namespace {
constexpr int BlockTrailer = 1;
constexpr int PauseAfterCommand = 400;
constexpr int PauseAfterByte = 2;
constexpr int PauseBeforeTrailer = 20;
} // namespace

int WriteBlock(Link& link, const uint8_t* data)
{
    // Up to four stale bytes are dropped first, since the link check would misread them.
    for (int i = 0; i < 4; ++i)
        DrainByte(link);
    // A failed check gets one controller reset and a second check before the block is given up.
    if (LinkCheck(link) != 0) {
        link.ResetController();
        if (LinkCheck(link) != 0)
            return 1;
    }

    link.SendByte(CmdWriteBlock);
    link.PortDelay(PauseAfterCommand);
    DrainByte(link);

    // The reply is the data's sum modulo 256, so starting at 0xFF and comparing with sum + 1
    // matches it: 0xFF + 1 wraps to 0.
    uint8_t sum = 0xFF;
    bool interrupted = false;
    for (int i = 0; i < BlockSize; ++i) {
        link.SendByte(data[i]);
        sum = static_cast<uint8_t>(sum + data[i]);
        link.PortDelay(PauseAfterByte);
        // A byte from the controller mid-block means it gave up on the block.
        if (BytePending(link)) {
            link.ReceiveByte();
            // After an interruption the trailer is still sent and the reply read, but the result
            // is 1.
            interrupted = true;
            break;
        }
    }

    link.PortDelay(PauseBeforeTrailer);
    link.SendByte(BlockTrailer);
    const int reply = ReadReply(link, ReplyBudget);
    if (reply == -1)
        return 1;
    if (reply == static_cast<uint8_t>(sum + 1) && !interrupted)
        return 0;
    if (BytePending(link))
        link.ReceiveByte();
    return 1;
}

} // namespace orvex
