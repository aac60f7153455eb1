// The four link primitives of a transfer mode.
#pragma once

namespace orvex {

class Link;

struct LinkOps {
    int (*SendByte)(Link& link, int value);  // 0 taken, 1 handshake time-out
    int (*ReceiveByte)(Link& link);          // the byte offered; callers mask
    int (*PollStatus)(Link& link);           // bit 6 (0x40): a byte is pending
    int (*ResetLink)(Link& link, int value); // idles the link; returns value's low 8 bits
};

extern const LinkOps BiDirLinkOps;
extern const LinkOps EppLinkOps;

} // namespace orvex
