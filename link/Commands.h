// Command framing on top of the link: replies, register access, block transfer, standard queries.
#pragma once

#include <cstdint>

#include "link/Link.h"

namespace orvex {

struct ControllerInfo;

constexpr int BlockSize = 5120;
constexpr int ReplyBudget = 50000;

// One poll: bit 6 of PollStatus.
inline bool BytePending(Link& link)
{
    return (link.PollStatus() & StatusAck) != 0;
}
int DrainByte(Link& link); // 0x100 | byte when one was pending, else 0
int KeepReadingReply(Link& link, int budget); // ReadReply's polls after the first
// The byte, or -1 after budget polls. A reply is mostly waiting at the first poll: that one is
// inline, the rest of the wait not.
inline int ReadReply(Link& link, int budget)
{
    return budget > 0 && BytePending(link) ? link.ReceiveByte() & 0xFF : KeepReadingReply(link, budget - 1);
}
int FlushReplies(Link& link);             // 0 silent, 1 after 200 bytes dropped
int SendWord(Link& link, int value);      // low byte first
int WriteBlock(Link& link, const uint8_t* data); // BlockSize bytes; 0 ok, 1 failed
int WriteRegister(Link& link, int reg, int value);
int ReadRegister(Link& link, int reg);
int ReadInfo(Link& link, ControllerInfo& info);
// 0 valid, 1 status byte not 0 or missing, -1 serial bytes missing; statusByte, when given,
// receives the status byte (-1 when it did not come).
int ReadSerialNumber(Link& link, uint8_t (&serial)[16], int* statusByte = nullptr);
int LinkCheck(Link& link);                // 0 ok, 1 count pattern wrong, 2 echo wrong
int BaudDivisor(ControllerInfo& info, int baud);
int SetupSerialPort(Link& link, ControllerInfo& info, int baud, int dataBits, int parity, int stopBits);
int QuerySerialPort(Link& link);

} // namespace orvex
