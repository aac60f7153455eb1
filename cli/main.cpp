// orvex: the desktop program's commands for scripts, test lines and headless machines.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "boards/OpenBoard.h"
#include "cli/CliLog.h"
#include "cli/CliOperator.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "link/PortConnection.h"
#include "link/System.h"

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitNoPortAccess = 1;

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvex;
    using namespace orvex::cli;

#ifndef _WIN32
    // A board socket that closes under us must end in an error result, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    CLI::App app{"Set up, test and update the Orvex controller.", "orvex"};
    app.allow_windows_style_options(false); // options are --name everywhere, so /paths stay paths
    std::string boardUri = "hw";
    int lptNumber = 1;
    std::string modeName = "epp";
    bool yes = false;
    unsigned timeoutSeconds = 600;
    std::string tracePath;
    app.add_option("--board", boardUri, BoardUriHelp)->capture_default_str();
    app.add_option("--port", lptNumber, "LPT number")->check(CLI::Range(1, 8))->capture_default_str();
    app.add_option("--mode", modeName, "transfer mode")
        ->check(CLI::IsMember({"bidir", "epp"}))
        ->capture_default_str();
    app.add_flag("--yes", yes, "answer every question box with OK (otherwise Cancel)");
    app.add_option("--timeout", timeoutSeconds, "a bound on the whole run, in seconds; past it the board counts as lost")
        ->check(CLI::Range(1u, 31536000u))
        ->capture_default_str();
    app.add_option("--trace", tracePath, "record every register access as a Value Change Dump (FILE.vcd)");
    app.require_subcommand(1, 1);

    CommandList commands;
    AddInfoCommand(app, commands);
    AddPortsCommand(app, commands);
    AddTestCommand(app, commands);
    AddUpdateCommand(app, commands);
    AddMakeBfwCommand(app, commands);
    for (Command& c : commands)
        c.sub->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "orvex: " << e.what() << " (see orvex --help)\n";
        return ExitUsage;
    }

    const Command* chosen = nullptr;
    for (const Command& c : commands) {
        if (c.sub->parsed())
            chosen = &c;
    }
    if (chosen == nullptr) {
        std::cerr << "orvex: no command given (see orvex --help)\n";
        return ExitUsage;
    }

    CliOperator op(std::cerr, yes);
    CliLog log(std::cout);
    if (!chosen->needsBoard)
        return chosen->run(nullptr); // file tools: no board to open, miss or be refused

    std::string error;
    SystemClock wallClock;
    RunDeadline deadline(wallClock, timeoutSeconds);
    std::optional<OpenedBoard> board = OpenBoard(boardUri, lptNumber, error, {tracePath, &deadline});
    if (!board) {
        std::cerr << "orvex: " << error << '\n';
        return ExitUsage;
    }
    if (!board->note.empty())
        std::cerr << "orvex: " << board->note << '\n';

    System sys(*board->backend, *board->clock, op);
    CliSession session{sys, log, op, std::cerr, StderrIsTerminal()};

    if (InitPortAccess(sys) != 0) {
        const std::string reason = board->backend->RefusalReason();
        if (!reason.empty())
            std::cerr << "orvex: " << reason << '\n';
        op.ShowMessage(MessageKind::Error, "Error load hardware driver!");
        return ExitNoPortAccess;
    }
    if (chosen->needsConnection) {
        const int mode = modeName == "bidir" ? LinkModeBiDir : LinkModeEpp;
        if (OpenPortConnection(sys, lptNumber - 1, mode) != 0)
            op.ShowMessage(MessageKind::Plain, "Hardware not detected!");
    }
    int status = chosen->run(&session);
    // A board that went away mid-run leaves its reason behind; the run cannot count as passed.
    const std::string lost = board->backend->RefusalReason();
    if (!lost.empty()) {
        std::cerr << "orvex: " << lost << '\n';
        if (status == 0)
            status = 1;
    }
    ClosePortConnection(sys);
    return status;
}
