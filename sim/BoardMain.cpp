// orvex-board: a virtual board served over the board socket, in real time, until SIGINT or
// SIGTERM.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "base/Clock.h"
#include "sim/BoardConfig.h"
#include "sim/BoardServer.h"

int main(int argc, char** argv)
{
    CLI::App app{"Serves a virtual Orvex board over the board socket, one connection after the other."};
    std::string listen;
    std::string options;
    app.add_option("--listen", listen, "tcp:HOST:PORT or unix:PATH")->required();
    app.add_option("--board-config", options, "board options key=value,flag,... (see sim/README.md)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    std::string error;
    const std::optional<orvex::sim::BoardConfig> config = orvex::sim::ParseBoardConfig(options, error);
    if (!config) {
        std::cerr << "orvex-board: " << error << '\n';
        return 2;
    }

    // The signals are taken by this thread alone, so that the server can be stopped cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    orvex::SystemClock clock;
    orvex::sim::BoardServer server(*config, clock, [](const std::string& text) { std::cerr << "orvex-board: " << text << std::endl; });
    if (!server.Listen(listen, error)) {
        std::cerr << "orvex-board: " << error << '\n';
        return 1;
    }
    std::cerr << "orvex-board: listening on " << server.address() << std::endl;

    std::thread serving([&server] { server.Serve(); });
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
    serving.join();
    return 0;
}
