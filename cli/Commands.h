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
struct Report;

struct Command {
    CLI::App* sub = nullptr;
    // True when this run needs no port access (file tools, listings); null: it always does.
    std::function<bool()> runsWithoutBoard;
    bool needsConnection = true; // false: port access only, no controller probe
    bool reports = false;        // takes --json FILE|- and writes the run's report
    bool junit = false;          // takes --junit FILE
    // What the command is about to do, into the report before start-up, so that a run that
    // never gets further still says what was asked.
    std::function<void(Report&)> plan;
    // Returns the exit status. session.sys is null when the run needs no board.
    std::function<int(CliSession& session)> run;
};

using CommandList = std::vector<Command>;

void AddInfoCommand(CLI::App& app, CommandList& commands);
void AddPortsCommand(CLI::App& app, CommandList& commands);
void AddUpdateCommand(CLI::App& app, CommandList& commands);
void AddMakeBfwCommand(CLI::App& app, CommandList& commands);
void AddTestCommand(CLI::App& app, CommandList& commands);

} // namespace orvex::cli
