#include "cli/ControllerRecord.h"

#include "cli/CliSession.h"
#include "cli/Report.h"
#include "link/System.h"
#include "services/Information.h"

namespace orvex::cli {

void RecordController(CliSession& s)
{
    Report& r = s.report;
    r.controller = s.sys->ControllerInfo;
    switch (r.connection) {
    case Connection::Detected:
    case Connection::BootMode:
        r.serialAndCrc = ReadSerialAndCrc(*s.sys);
        break;
    case Connection::NotDetected:
        r.serialAndCrcNotRead = "controller not detected";
        break;
    case Connection::PortNotFound:
    case Connection::NotOpened:
        r.serialAndCrcNotRead = "port not found";
        break;
    }
}

} // namespace orvex::cli
