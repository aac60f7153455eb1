// The byte link to the controller: the installed LinkOps, LinkError and the handshake waits.
#pragma once

#include <cstdint>

#include "link/LinkOps.h"

namespace orvex {

class Clock;
class Operator;
class Port;

enum LinkMode : int { LinkModeBiDir = 0, LinkModeEpp = 1 };

enum LinkErrorCode : uint8_t {
    LinkErrorNone = 0,
    LinkErrorBusy = 0x81, // a wait for BUSY ran out
    LinkErrorPe = 0x20,   // a wait for PE ran out
};

enum StatusBit : uint8_t {
    StatusBusy = 0x80,
    StatusIntr = 0x40,
    StatusPe = 0x20,
    StatusEppTimeout = 0x01,
};

class Link {
public:
    Link(Port& port, Clock& clock, Operator& op) : port(port), clock(clock), op(op) {}

    int SendByte(int value) { return ops.SendByte(*this, value); }
    int ReceiveByte() { return ops.ReceiveByte(*this); }
    int PollStatus() { return ops.PollStatus(*this); }
    int ResetLink(int value) { return ops.ResetLink(*this, value); }

    // 0 on success; 1 and "Wrong Port Mode!!!" for a mode other than 0 and 1.
    int SelectLinkMode(int mode);
    int WaitBusy(int level); // at most 4000 status reads
    int WaitPe(int level);   // at most 100002 status reads
    int ResetController();   // the reset pulse; always 0
    void PortDelay(int count);

    Port& port;
    Clock& clock;
    Operator& op;
    LinkOps ops = EppLinkOps;
    uint8_t LinkError = LinkErrorNone;
};

} // namespace orvex
