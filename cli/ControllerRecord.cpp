/*
 * Derives the report's connection state from start-up's result and copies the controller record
 * into the report. It reads the serial number and CRC from the board only when a report was asked
 * for and the connection is Detected; in every other case it records why they were not read.
 */
#include "cli/ControllerRecord.h"

#include "cli/CliSession.h"
#include "cli/Report.h"
#include "link/StartUp.h"
#include "link/System.h"
#include "services/Information.h"

namespace orvex::cli {

Connection ConnectionAfterStartUp(const System& sys, const StartUpResult& started)
{
    if (!started.portAccess)
        return Connection::NotOpened;
    if (!started.controllerFound)
        return Connection::NotDetected;
    // Checked after controllerFound, so a found controller on a port whose base is 0 still counts
    // as PortNotFound; a firmware version of 0 after that means boot mode.
    if (sys.port.PortBase == 0)
        return Connection::PortNotFound;
    if (sys.ControllerInfo.firmwareVersion == 0)
        return Connection::BootMode;
    return Connection::Detected;
}

void RecordController(CliSession& s)
{
    s.report.controller = s.sys->ControllerInfo;
}

void ReadSerialAndCrcForReport(CliSession& s)
{
    Report& r = s.report;
    if (!s.reportAsked)
        return;
    switch (r.connection) {
    case Connection::Detected:
        r.serialAndCrc = ReadSerialAndCrc(*s.sys);
        break;
    case Connection::BootMode:
        r.serialAndCrcNotRead = "controller in boot mode";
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
