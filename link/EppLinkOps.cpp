// EPP mode: the port hardware runs the strobe handshake of each byte.
#include "link/Link.h"
#include "port/Port.h"

namespace orvex {

namespace {

// A chip with an ECR runs an EPP cycle only with the data lines facing the way the byte goes.
void FaceData(Link& link, bool reading)
{
    if (link.eppReading == reading)
        return;
    link.port.PortOut(link.port.PortBase + RegControl, reading ? ControlEppRead : ControlIdle);
    link.eppReading = reading;
}

int SendByte(Link& link, int value)
{
    FaceData(link, false);
    if (link.WaitPe(StatusPe))
        return 1;
    link.port.PortOut(link.port.PortBase + RegEppData, static_cast<uint8_t>(value));
    return 0;
}

int ReceiveByte(Link& link)
{
    FaceData(link, true);
    return link.port.PortIn(link.port.PortBase + RegEppData);
}

int PollStatus(Link& link)
{
    return link.port.PortIn(link.port.PortBase + RegStatus);
}

int ResetLink(Link& link, int value)
{
    Port& port = link.port;
    const uint16_t status = port.PortBase + RegStatus;
    // Port chips clear the time-out bit either by writing 1 or by writing 0: do both.
    const uint8_t s = port.PortIn(status);
    port.PortOut(status, s | StatusEppTimeout);
    port.PortOut(status, s & ~StatusEppTimeout);
    port.PortOut(port.PortBase + RegControl, ControlIdle);
    link.eppReading = false;
    return value & 0xFF;
}

} // namespace

const LinkOps EppLinkOps = {SendByte, ReceiveByte, PollStatus, ResetLink};

} // namespace orvex
