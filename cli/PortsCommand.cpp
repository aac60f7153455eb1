/*
 * Lists the selectable ports in the log, one per line; needsConnection is false, so start-up opens
 * port access but probes no controller.
 */
#include <CLI/CLI.hpp>

#include "base/Log.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "link/System.h"
#include "port/PortListing.h"

namespace orvex::cli {

void AddPortsCommand(CLI::App& app, CommandList& commands)
{
    Command c;
    c.sub = app.add_subcommand("ports", "the detected ports, as the Device Setup dialog lists them");
    c.needsConnection = false; // listing ports needs no controller
    c.run = [](CliSession& s) {
        for (const PortListEntry& e : ListSelectablePorts(s.sys->ParallelPortList))
            s.log.AppendLog(e.text + "\r\n");
        return 0;
    };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
