/*
 * Brings up port access and the controller connection through the System's shared state.
 * InitPortAccess fills ParallelPortList through the backend. OpenPortConnection takes PortBase
 * from that list, selects the link mode, resets the controller and checks it with CheckController.
 * CheckController needs PortBase set and leaves ControllerInfo zeroed or cleared when the
 * controller does not answer properly. ClosePortConnection idles the link and releases the
 * backend.
 */
#include "link/PortConnection.h"

#include "base/Operator.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/PortIndex.h"
#include "link/System.h"

namespace orvex {

int InitPortAccess(System& sys)
{
    sys.port.PortBase = 0;
    sys.ControllerInfo.Zero();
    if (!sys.backend.OpenIoAccess(sys.ParallelPortList, sys.port.PortAccessReady)) {
        sys.op.ShowMessage(MessageKind::Error, "Error init WinIO Driver!");
        return 1;
    }
    if (sys.ParallelPortList.Count == 0) {
        sys.op.ShowMessage(MessageKind::Error, "LPT ports not detected!");
        return 2;
    }
    return 0;
}

int OpenPortConnection(System& sys, int portIndex, int mode)
{
    const std::optional<int> lpt = LptNumberOf(portIndex);
    // An index outside the list and an undetected slot both give base 0.
    const uint16_t base = lpt ? sys.ParallelPortList.Base[static_cast<size_t>(*lpt)] : 0;
    if (base == 0) {
        // The port in use stays as it was.
        sys.op.ShowMessage(MessageKind::Error, "Selected port not detected!");
        return 0;
    }
    sys.port.PortBase = base;
    sys.link.SelectLinkMode(mode);
    sys.link.ResetController();
    return CheckController(sys) != 0 ? 1 : 0;
}

int CheckController(System& sys)
{
    if (sys.port.PortBase == 0)
        return 1;
    Link& link = sys.link;
    ControllerInfo& info = sys.ControllerInfo;
    link.SendByte(CmdNop);
    link.SendByte(CmdNop);
    ReadInfo(link, info);
    // A zero RAM size, or a boot version of 0 or 0xFFFF, means no working controller answered.
    const bool valid = info.bootVersion != 0 && info.bootVersion != 0xFFFF && info.ramSizeKb != 0;
    if (!valid) {
        info.Clear();
        return 1;
    }
    // Boot mode still counts as found: the warning is shown, the link check is skipped and 0 is
    // returned.
    if (info.firmwareVersion == 0) {
        sys.op.ShowMessage(MessageKind::Error,
                           "Warning!\nOrvex controller run in BOOT mode!\nRepair firmware, please!");
        return 0;
    }
    if (LinkCheck(link) != 0) {
        info.Zero();
        return 1;
    }
    return 0;
}

int ClosePortConnection(System& sys)
{
    if (sys.port.PortBase != 0)
        sys.link.ResetLink(0);
    sys.backend.CloseIoAccess(sys.port.PortAccessReady);
    return 0;
}

} // namespace orvex
