/*
 * Reads a block of controller memory over the link in chunks of at most BlockReadChunk bytes. Each
 * chunk is requested with the read command, a selector and a length, and is followed by a checksum
 * byte.
 */
#include "diagnostics/BlockRead.h"

#include <algorithm>

#include "base/Operator.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"

namespace orvex {

int GetFPGABlk(System& sys, uint8_t* buffer, int selector, int length)
{
    Link& link = sys.link;
    int status = 0;
    unsigned long position = 0;
    for (int remaining = length; remaining > 0;) {
        const int count = std::min(remaining, BlockReadChunk);
        link.SendByte(CmdReadMemory);
        DrainByte(link);
        link.SendByte(selector);
        DrainByte(link);
        SendWord(link, count);

        // The checksum starts at 0xFF and adds each byte modulo 256; for example, bytes 0x01 and
        // 0x02 give 0x02.
        uint8_t checksum = 0xFF;
        for (int i = 0; i < count; ++i) {
            const int r = ReadReply(link, ReplyBudget);
            if (r < 0) {
                // The position reached tells the operator where the transfer broke off.
                MessageBoxFmt(sys.op, MessageKind::Plain, "Data rx timeout [GetFPGABlk] (at %lu)", position);
                FlushReplies(link);
                // A timeout ends the whole read at once, returning 2 if an earlier chunk had a bad
                // checksum and 1 otherwise.
                return status + 1;
            }
            buffer[position++] = static_cast<uint8_t>(r);
            checksum = static_cast<uint8_t>(checksum + r);
        }
        if (ReadReply(link, ReplyBudget) != checksum) {
            MessageBoxFmt(sys.op, MessageKind::Error, "Data RX CRC eror");
            status = 1;
        }
        FlushReplies(link);
        remaining -= count;
    }
    FlushReplies(link);
    return status;
}

} // namespace orvex
