#include "link/Link.h"

#include "base/Clock.h"
#include "base/Operator.h"
#include "port/Port.h"

namespace orvex {

namespace {
constexpr int BusyReads = 4000;
constexpr int PeReads = 100002; // two immediate reads, then 100000 more
} // namespace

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

int Link::WaitBusy(int level)
{
    const uint16_t status = port.PortBase + RegStatus;
    for (int i = 0; i < BusyReads; ++i)
        if (((port.PortIn(status) ^ level) & StatusBusy) == 0)
            return 0;
    LinkError = LinkErrorBusy;
    return 1;
}

int Link::WaitPe(int level)
{
    const uint16_t status = port.PortBase + RegStatus;
    for (int i = 0; i < PeReads; ++i)
        if (((port.PortIn(status) ^ level) & StatusPe) == 0)
            return 0;
    LinkError = LinkErrorPe;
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
