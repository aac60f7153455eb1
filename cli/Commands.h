// The orvex subcommands. Each Add... declares its subcommand on app and, when it is chosen,
// the work to run (after start-up for the commands that need the board).
#pragma once

#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace orvex::cli {

struct CliSession;

struct Command {
    CLI::App* sub = nullptr;
    bool needsBoard = true;      // false: runs without port access (e.g. file tools)
    bool needsConnection = true; // false: port access only, no controller probe
    // Returns the exit status. Commands that need no board get a null session.
    std::function<int(CliSession* session)> run;
};

using CommandList = std::vector<Command>;

void AddInfoCommand(CLI::App& app, CommandList& commands);
void AddPortsCommand(CLI::App& app, CommandList& commands);
void AddUpdateCommand(CLI::App& app, CommandList& commands);
void AddMakeBfwCommand(CLI::App& app, CommandList& commands);
void AddTestCommand(CLI::App& app, CommandList& commands);

} // namespace orvex::cli
