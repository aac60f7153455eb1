// The byte link to the controller: the installed LinkOps, LinkError and the handshake waits.
#pragma once

#include <cstdint>

#include "link/LinkOps.h"
#include "port/Port.h"
#include "port/PortRegisters.h"

namespace orvex {

class Clock;
class Operator;

enum LinkMode : int { LinkModeBiDir = 0, LinkModeEpp = 1 };

// Each code carries the status bit of the line that failed; the BUSY code also sets bit 0,
// where EPP hardware reports its own time-out, so that tests read bit 0 alike in both modes.
enum LinkErrorCode : uint8_t {
    LinkErrorNone = 0,
    LinkErrorBusy = StatusBusy | StatusEppTimeout, // a wait for BUSY ran out
    LinkErrorPe = StatusPe,                        // a wait for PE ran out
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
    // The line is mostly there at the first read: that read is inline, the rest of the wait not.
    int WaitBusy(int level) // at most 4000 status reads
    {
        return LineAt(StatusBusy, level) ? 0 : WaitLine(StatusBusy, level, BusyReads - 1, LinkErrorBusy);
    }
    int WaitPe(int level) // at most 100002 status reads
    {
        return LineAt(StatusPe, level) ? 0 : WaitLine(StatusPe, level, PeReads - 1, LinkErrorPe);
    }
    int ResetController();   // the reset pulse; always 0
    void PortDelay(int count);

    Port& port;
    Clock& clock;
    Operator& op;
    LinkOps ops = EppLinkOps;
    uint8_t LinkError = LinkErrorNone;
    // Control holds ControlEppRead: the EPP primitives turn the data lines once for a run of
    // reads, and back before the next write. Every other control write leaves them idle.
    bool eppReading = false;

private:
    static constexpr int BusyReads = 4000;
    static constexpr int PeReads = 100002; // two immediate reads, then 100000 more

    bool LineAt(uint8_t line, int level) { return ((port.PortIn(port.PortBase + RegStatus) ^ level) & line) == 0; }
    // Reads the status up to reads times more; 1 with failure in LinkError when the line never comes.
    int WaitLine(uint8_t line, int level, int reads, LinkErrorCode failure);
};

} // namespace orvex
