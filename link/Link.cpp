#include "link/Link.h"

#include "base/Clock.h"
#include "base/Operator.h"
#include "port/Port.h"

namespace orvex {

int Link::SelectLinkMode(int mode)
{
    if (mode == LinkModeBiDir) {
        ops = BiDirLinkOps;
        port.PortOut(port.PortBase + RegEcr, EcrPs2Byte);
        return 0;
    }
    if (mode == LinkModeEpp) {
        ops = EppLinkOps;
        port.PortOut(port.PortBase + RegEcr, EcrEpp);
        ResetLink(0);
        return 0;
    }
    op.ShowMessage(MessageKind::Plain, "Wrong Port Mode!!!");
    return 1;
}

int Link::WaitLine(uint8_t line, int level, int reads, LinkErrorCode failure)
{
    for (int i = 0; i < reads; ++i)
        if (LineAt(line, level))
            return 0;
    LinkError = failure;
    return 1;
}

int Link::ResetController()
{
    const uint16_t control = port.PortBase + RegControl;
    // Without ControlNoInit the INIT line is asserted: the controller is held in reset.
    port.PortOut(control, ControlAutoFeed); // INIT and AUTOFEED asserted
    clock.SleepMs(30);
    port.PortOut(control, 0); // INIT alone
    clock.SleepMs(1);
    port.PortOut(control, ControlIdle); // released: the controller starts
    eppReading = false;
    clock.SleepMs(60);
    return 0;
}

void Link::PortDelay(int count)
{
    const uint16_t status = port.PortBase + RegStatus;
    for (int i = 0; i < count; ++i)
        port.PortIn(status);
}

} // namespace orvex
