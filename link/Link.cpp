#include "link/Link.h"

#include "base/Clock.h"
#include "base/Operator.h"
#include "port/Port.h"

namespace orvex {

namespace {
constexpr int BusyReads = 4000;
constexpr int PeReads = 100002; // two immediate reads, then 100000 more
constexpr uint8_t EcrPs2Byte = 0x20;
constexpr uint8_t EcrEpp = 0x80;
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
    port.PortOut(control, 0x02); // AUTOFEED and INIT asserted
    clock.SleepMs(30);
    port.PortOut(control, 0x00); // INIT alone
    clock.SleepMs(1);
    port.PortOut(control, 0x04); // released: the controller starts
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
