// Controller register access: registers 0-7 have one-byte commands of their own.
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/Link.h"

namespace orvex {

int WriteRegister(Link& link, int reg, int value)
{
    reg &= 0xFF;
    if (reg < LowRegisters) {
        // Registers 0..7 fold the register into the command byte, which saves a byte: register 3
        // is written as 0x23 followed by the value.
        link.SendByte(CmdWriteLowRegister + reg);
        DrainByte(link);
    } else {
        link.SendByte(CmdWriteRegister);
        DrainByte(link);
        link.SendByte(reg);
    }
    // Each drain drops a stray pending byte, so the final ReadReply sees only the answer to the
    // value.
    DrainByte(link);
    link.SendByte(value);
    return ReadReply(link, ReplyBudget);
}

int ReadRegister(Link& link, int reg)
{
    reg &= 0xFF;
    if (reg < LowRegisters) {
        link.SendByte(CmdReadLowRegister + reg);
    } else {
        link.SendByte(CmdReadRegister);
        DrainByte(link);
        link.SendByte(reg);
    }
    return ReadReply(link, ReplyBudget);
}

} // namespace orvex
