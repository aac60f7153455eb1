// orvex-board: virtual boards served over the board socket, in real time, several clients at
// once, until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "base/Clock.h"
#include "base/Version.h"
#include "port/socket/BoardSocket.h"
#include "sim/BoardConfig.h"
#include "sim/BoardServer.h"

int main(int argc, char** argv)
{
    CLI::App app{"Serves virtual Orvex boards over the board socket, a fresh board for each connection."};
    std::string listen;
    std::string options;
    orvex::sim::ServerLimits limits;
    // Kept in whole seconds for the option and turned into the ServerLimits duration once parsing
    // has succeeded.
    int idleSeconds = 60;
    bool allowRemote = false;
    app.set_version_flag("--version", orvex::ProgramVersion);
    app.add_option("--listen", listen, "tcp:HOST:PORT or unix:PATH")->required();
    app.add_option("--board-config", options, "board options key=value,flag,... (see sim/README.md)");
    app.add_option("--max-clients", limits.maxClients, "clients served at once; more are refused")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--idle-timeout", idleSeconds, "seconds without traffic after which a connection is closed")
        ->check(CLI::Range(1, 86400))
        ->capture_default_str();
    app.add_flag("--allow-remote", allowRemote, "listen on an address other machines can reach");
    app.add_option("--trace", limits.tracePath,
                   "record each board's port lines as a Value Change Dump (FILE.vcd, then FILE-2.vcd, ...)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error and returns 0 for --help and --version; every
        // other parse failure exits with 2, the code this program uses for bad usage.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    limits.idleTimeout = std::chrono::seconds(idleSeconds);

    std::string error;
    if (!orvex::CheckBoardSocketUri(listen, error)) {
        std::cerr << "orvex-board: " << error << '\n';
        return 2;
    }
    const std::optional<orvex::sim::BoardConfig> config = orvex::sim::ParseBoardConfig(options, error);
    if (!config) {
        std::cerr << "orvex-board: " << error << '\n';
        return 2;
    }
    bool local = true;
    // Exit 1 here and after Listen means the address could not be examined or bound; bad options
    // and a refused remote address exit with 2.
    if (!orvex::IsLocalBoardSocket(listen, local, error)) {
        std::cerr << "orvex-board: " << error << '\n';
        return 1;
    }
    // Checked before anything is bound, so a refused remote address never opens a socket; Listen
    // repeats the same check.
    if (!local && !allowRemote) {
        std::cerr << "orvex-board: " << listen << " can be reached from other machines: that needs --allow-remote\n";
        return 2;
    }
    if (!local)
        std::cerr << "orvex-board: warning: listening on an address other machines can reach; "
                     "anyone there can drive these boards\n";

    // The signals are taken by this thread alone, so that the server can be stopped cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the serving thread starts, so it and each connection thread it creates
    // inherit the mask and sigwait below is where these signals are taken.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    orvex::SystemClock clock;
    // The notice callback ends each line with endl so it shows at once; BoardServer calls it under
    // a lock, so lines from concurrent connections do not interleave.
    orvex::sim::BoardServer server(*config, clock, limits,
                                   [](const std::string& text) { std::cerr << "orvex-board: " << text << std::endl; });
    if (!server.Listen(listen, allowRemote, error)) {
        std::cerr << "orvex-board: " << error << '\n';
        return 1;
    }
    std::cerr << "orvex-board: listening on " << server.address() << std::endl;

    // Serve blocks in its own thread while this one waits for a signal.
    std::thread serving([&server] { server.Serve(); });
    int signal = 0;
    sigwait(&signals, &signal);
    // Stop wakes Serve, which joins every connection thread before returning, so this join waits
    // for all connections to end.
    server.Stop();
    serving.join();
    return 0;
}
