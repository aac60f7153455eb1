/*
 * Registers the info subcommand, which logs the controller's identity, serial number and CRC
 * through ShowInformation and copies what it read into the report.
 */
#include <CLI/CLI.hpp>

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/Report.h"
#include "link/System.h"
#include "services/Information.h"

namespace orvex::cli {

void AddInfoCommand(CLI::App& app, CommandList& commands)
{
    Command c;
    c.sub = app.add_subcommand("info", "Tools > Information: the controller's identity, serial number and CRC");
    c.reports = true;
    c.plan = [](Report& r) { r.command = "info"; };
    c.run = [](CliSession& s) {
        const SerialAndCrc read = ShowInformation(*s.sys, s.log);
        const ControllerInfo& info = s.sys->ControllerInfo;
        s.report.controller = info;
        s.report.serialAndCrc = read;
        // A script needs to know that the controller was found, runs its firmware and
        // answered every query.
        const bool identified = s.report.connection == Connection::Detected && info.bootVersion != 0 &&
                                info.firmwareVersion != 0;
        // Exit status 0 also needs a valid serial number and CRC reply; any missing piece gives 1,
        // though the log still shows whatever was read.
        return identified && read.serial.Valid() && read.crc.Valid() ? 0 : 1;
    };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
