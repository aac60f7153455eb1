/*
 * Runs InitPortAccess and then OpenPortConnection, adding one message of its own to each failure.
 * The backend's refusal reason is read at the end of whichever path ran.
 */
#include "link/StartUp.h"

#include "base/Operator.h"
#include "link/PortConnection.h"
#include "link/System.h"

namespace orvex {

StartUpResult StartUp(System& sys, int portIndex, int mode)
{
    StartUpResult result;
    if (InitPortAccess(sys) != 0) {
        sys.op.ShowMessage(MessageKind::Error, "Error load hardware driver!");
        result.refusalReason = sys.backend.RefusalReason();
        return result;
    }
    result.portAccess = true;
    result.controllerFound = OpenPortConnection(sys, portIndex, mode) == 0;
    if (!result.controllerFound)
        sys.op.ShowMessage(MessageKind::Plain, "Hardware not detected!");
    result.refusalReason = sys.backend.RefusalReason();
    return result;
}

} // namespace orvex
