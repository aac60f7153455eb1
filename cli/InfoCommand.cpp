#include <CLI/CLI.hpp>

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "link/System.h"
#include "services/Information.h"

namespace orvex::cli {

void AddInfoCommand(CLI::App& app, CommandList& commands)
{
    Command c;
    c.sub = app.add_subcommand("info", "Tools > Information: the controller's identity, serial number and CRC");
    c.run = [](CliSession* s) {
        ShowInformation(s->sys, s->log);
        // A script needs to know whether a controller answered at all.
        return s->sys.ControllerInfo.bootVersion != 0 ? 0 : 1;
    };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
