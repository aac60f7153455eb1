// The PS/2 byte mode: every handshake step is driven here.
#include "link/Link.h"
#include "port/Port.h"

namespace orvex {

namespace {

// The handshake steps, by the lines each asserts; INIT stays released throughout, and every
// byte ends at ControlIdle.
constexpr uint8_t ControlAnnounce = ControlNoInit | ControlStrobe;                    // 0x05
constexpr uint8_t ControlDataValid = ControlNoInit | ControlStrobe | ControlAutoFeed; // 0x07
constexpr uint8_t ControlInput = ControlNoInit | ControlReverse;                      // 0x24
constexpr uint8_t ControlRequest = ControlNoInit | ControlReverse | ControlAutoFeed;  // 0x26

int SendByte(Link& link, int value)
{
    Port& port = link.port;
    const uint16_t base = port.PortBase;
    port.PortOut(base + RegControl, ControlAnnounce);
    if (link.WaitPe(StatusPe))
        return 1;
    port.PortOut(base + RegData, static_cast<uint8_t>(value));
    port.PortOut(base + RegControl, ControlDataValid);
    link.WaitBusy(0);
    port.PortOut(base + RegControl, ControlIdle);
    return link.WaitBusy(StatusBusy);
}

int ReceiveByte(Link& link)
{
    Port& port = link.port;
    const uint16_t base = port.PortBase;
    port.PortOut(base + RegControl, ControlInput);
    port.PortOut(base + RegControl, ControlRequest);
    link.WaitBusy(0);
    const int value = port.PortIn(base + RegData);
    port.PortOut(base + RegControl, ControlIdle);
    link.WaitBusy(StatusBusy);
    return value;
}

int PollStatus(Link& link)
{
    const uint8_t status = link.port.PortIn(link.port.PortBase + RegStatus);
    return link.LinkError | (status & StatusAck);
}

int ResetLink(Link& link, int value)
{
    link.LinkError = LinkErrorNone;
    return value & 0xFF;
}

} // namespace

const LinkOps BiDirLinkOps = {SendByte, ReceiveByte, PollStatus, ResetLink};

} // namespace orvex
