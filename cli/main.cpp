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

#include "base/FileIo.h"
#include "base/Version.h"
#include "boards/OpenBoard.h"
#include "cli/CliLog.h"
#include "cli/CliOperator.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ControllerRecord.h"
#include "cli/Report.h"
#include "cli/ReportJson.h"
#include "cli/ReportJunit.h"
#include "cli/ReportText.h"
#include "cli/RunEnvironment.h"
#include "cli/StopSignal.h"
#include "cli/StreamWrite.h"
#include "link/PortConnection.h"
#include "link/StartUp.h"
#include "link/System.h"

namespace {

using namespace orvex;
using namespace orvex::cli;

constexpr int ExitUsage = 2;
constexpr int ExitNoPortAccess = 1;
constexpr int ExitFailed = 1;

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// The options before the command, as the contract lists them.
struct GlobalOptions {
    std::string boardUri = "hw";
    int lptNumber = 1;
    std::string modeName = "epp";
    bool yes = false;
    unsigned timeoutSeconds = 600;
    std::string tracePath;
};

// Where the report goes: --json FILE or - (standard output), --junit FILE.
struct ReportFiles {
    std::string json;
    std::string junit;
    bool JsonToStdout() const { return json == "-"; }
};

void AddGlobalOptions(CLI::App& app, GlobalOptions& o)
{
    app.add_option("--board", o.boardUri, BoardUriHelp)->capture_default_str();
    app.add_option("--port", o.lptNumber, "LPT number")->check(CLI::Range(1, 8))->capture_default_str();
    app.add_option("--mode", o.modeName, "transfer mode")
        ->check(CLI::IsMember({"bidir", "epp"}))
        ->capture_default_str();
    app.add_flag("--yes", o.yes, "answer every question box with OK (otherwise Cancel)");
    app.add_option("--timeout", o.timeoutSeconds,
                   "a bound on the whole run, in seconds; past it the board counts as lost")
        ->check(CLI::Range(1u, 31536000u))
        ->capture_default_str();
    app.add_option("--trace", o.tracePath, "record every register access as a Value Change Dump (FILE.vcd)");
    app.set_version_flag("--version", std::string("orvex ") + ProgramVersion);
}

void AddReportOptions(Command& c, ReportFiles& files)
{
    const auto named = [](const std::string& path) { return path.empty() ? "an empty name names no file" : ""; };
    if (c.reports)
        c.sub->add_option("--json", files.json, "write the run's report (orvex-report/1) to FILE, or to standard "
                                                "output with - (the log then goes to standard error)")
            ->type_name("FILE|-")
            ->check(named);
    if (c.junit)
        c.sub->add_option("--junit", files.junit, "write the tests' results as JUnit XML to FILE")
            ->type_name("FILE")
            ->check([named](const std::string& path) {
                return path == "-" ? std::string("JUnit goes to a file") : std::string(named(path));
            });
}

// A word where the command should be that is none of the commands.
std::string UnknownCommand(const CLI::App& app)
{
    if (!app.get_subcommands().empty())
        return "";
    for (const std::string& word : app.remaining())
        if (!word.empty() && word[0] != '-')
            return word;
    return "";
}

int WriteStdout(const std::string& text)
{
    std::string error;
    if (WriteAndFlush(std::cout, text, error))
        return 0;
    std::cerr << "orvex: cannot write to standard output: " << error << '\n';
    return ExitFailed;
}

// Start-up as the desktop program runs it, then the command. Returns the exit status.
int RunWithBoard(const Command& chosen, const GlobalOptions& o, CliSession& session, CliOperator& op)
{
    Report& report = session.report;
    std::string error;
    SystemClock wallClock;
    RunDeadline deadline(wallClock, o.timeoutSeconds, StopSignal);
    std::optional<OpenedBoard> board = OpenBoard(o.boardUri, o.lptNumber, error, {o.tracePath, &deadline});
    if (!board) {
        session.Note(error);
        report.startupFailure = error;
        return ExitUsage;
    }
    if (!board->note.empty())
        session.Note(board->note);

    System sys(*board->backend, *board->clock, op);

    // Start-up as the desktop program runs it. Commands that need no controller (ports) stop
    // after port access, so they never touch the port's lines.
    const int mode = o.modeName == "bidir" ? LinkModeBiDir : LinkModeEpp;
    const StartUpResult started = chosen.needsConnection ? StartUp(sys, o.lptNumber - 1, mode)
                                                         : StartUpResult{InitPortAccess(sys) == 0, false, {}};
    if (!started.portAccess) {
        const std::string reason = board->backend->RefusalReason();
        if (!chosen.needsConnection)
            op.ShowMessage(MessageKind::Error, "Error load hardware driver!");
        if (!reason.empty())
            session.Note(reason);
        report.startupFailure = "Error load hardware driver!" + (reason.empty() ? "" : ": " + reason);
        return ExitNoPortAccess;
    }
    report.portAccess = true;
    if (chosen.needsConnection)
        report.connection = ConnectionAfterStartUp(sys, started);

    // A signal during start-up stops the run before its command.
    session.sys = &sys;
    int status = StopSignal() == 0 ? chosen.run(session) : ExitFailed;
    // A board that went away mid-run leaves its reason behind; the run cannot count as passed.
    // A stop ends the board too, and says so in its own line.
    const std::string lost = board->backend->RefusalReason();
    if (!lost.empty() && StopSignal() == 0) {
        session.Note(lost);
        if (status == 0)
            status = ExitFailed;
    }
    ClosePortConnection(sys);
    session.sys = nullptr;
    return status;
}

// The report files, written last so that they carry the final exit status. A report that
// cannot be written turns success into failure.
int WriteReports(Report& report, const ReportFiles& files, CliSession& session)
{
    std::string error;
    if (!files.junit.empty() && !WriteFileReplacing(files.junit, ReportToJunit(report), error)) {
        session.Note("cannot write the JUnit report to " + files.junit + ": " + error);
        if (report.exitStatus == 0)
            report.exitStatus = ExitFailed;
    }
    if (files.json.empty())
        return report.exitStatus;
    // A file name or board address need not be UTF-8; such bytes become U+FFFD, not an exception.
    const std::string json =
        ReportToJson(report).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const bool written = files.JsonToStdout() ? WriteAndFlush(std::cout, json, error)
                                              : WriteFileReplacing(files.json, json, error);
    if (!written) {
        session.Note("cannot write the report to " + (files.JsonToStdout() ? "standard output" : files.json) + ": " +
                     error);
        if (report.exitStatus == 0)
            report.exitStatus = ExitFailed;
    }
    return report.exitStatus;
}

} // namespace

int main(int argc, char** argv)
{
#ifndef _WIN32
    // A board socket that closes under us must end in an error result, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    CLI::App app{"Set up, test and update the Orvex controller.", "orvex"};
    app.allow_windows_style_options(false); // options are --name everywhere, so /paths stay paths
    GlobalOptions options;
    AddGlobalOptions(app, options);
    app.require_subcommand(1, 1);

    CommandList commands;
    AddInfoCommand(app, commands);
    AddPortsCommand(app, commands);
    AddTestCommand(app, commands);
    AddUpdateCommand(app, commands);
    AddMakeBfwCommand(app, commands);
    ReportFiles files;
    for (Command& c : commands) {
        c.sub->fallthrough();
        AddReportOptions(c, files);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return WriteStdout(app.help());
    } catch (const CLI::CallForVersion& e) {
        return WriteStdout(std::string(e.what()) + "\n");
    } catch (const CLI::ParseError& e) {
        const std::string unknown = UnknownCommand(app);
        std::cerr << "orvex: " << (unknown.empty() ? e.what() : "unknown command '" + unknown + "'")
                  << " (see orvex --help)\n";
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
    const bool boardless = chosen->runsWithoutBoard && chosen->runsWithoutBoard();
    if (boardless && (!files.json.empty() || !files.junit.empty())) {
        std::cerr << "orvex: a run without the board writes no report (see orvex --help)\n";
        return ExitUsage;
    }

    // With the report on standard output, the log moves to standard error.
    CliLog log(files.JsonToStdout() ? std::cerr : std::cout);
    CliOperator op(std::cerr, options.yes);
    Report report;
    const bool reportAsked = !files.json.empty() || !files.junit.empty();
    CliSession session{nullptr, log, op, std::cerr, StderrIsTerminal(), report, reportAsked};

    int status = 0;
    if (boardless) {
        status = chosen->run(session); // file tools and listings: no board to open, miss or be refused
    } else {
        InstallStopSignals();
        report.startTime = UtcNow();
        report.host = HostName();
        report.boardUri = options.boardUri;
        report.port = options.lptNumber;
        report.mode = options.modeName;
        if (chosen->plan)
            chosen->plan(report);
        status = RunWithBoard(*chosen, options, session, op);
    }

    log.Finish();
    if (!log.failure().empty()) {
        session.Note(std::string("cannot write the log to ") +
                     (files.JsonToStdout() ? "standard error" : "standard output") + ": " + log.failure());
        if (status == 0)
            status = ExitFailed;
    }
    if (const int signal = StopSignal()) {
        session.Note("stopped by " + SignalName(signal));
        report.stopSignal = signal;
        status = 128 + signal;
    }
    if (!chosen->reports)
        return status;

    report.messages = op.shown();
    report.endTime = UtcNow();
    report.exitStatus = status;
    return WriteReports(report, files, session);
}
