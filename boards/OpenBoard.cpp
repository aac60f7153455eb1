/*
 * Turns a board URI into an OpenedBoard. OpenBackend tries the simulated board, then socket URIs,
 * then the hardware kinds, in that order. Simulated boards bring their own clock, and every other
 * backend gets a SystemClock. OpenBoard then wraps the backend in a trace when a path is given,
 * and after that in a deadline check for boards that are not sockets, so the deadline check sits
 * outermost. Any failure returns nullopt with a one-line message in error.
 */
#include "boards/OpenBoard.h"

#include "port/DeadlineBackend.h"
#include "port/HardwareBackend.h"
#include "port/socket/BoardSocket.h"
#include "port/socket/SocketBackend.h"
#include "port/trace/TraceBackend.h"
#include "sim/Board.h"
#include "sim/BoardConfig.h"
#include "sim/TracedBoard.h"

#ifndef _WIN32
#include <sys/un.h>
#endif

namespace orvex {

#ifdef _WIN32
const char* const BoardUriHelp = "hw (port instructions, granted by the WinIO driver), sim[:OPTIONS] or tcp:HOST:PORT";
#else
const char* const BoardUriHelp = "hw (ppdev where it opens, else direct I/O), ppdev, direct, sim[:OPTIONS], "
                                 "tcp:HOST:PORT or unix:PATH";
#endif

namespace {

#ifdef _WIN32
const char* const BoardUriList = "hw, sim[:OPTIONS] or tcp:HOST:PORT";
const char* const SocketUriList = "tcp:HOST:PORT";
#else
const char* const BoardUriList = "hw, ppdev, direct, sim[:OPTIONS], tcp:HOST:PORT or unix:PATH";
const char* const SocketUriList = "tcp:HOST:PORT or unix:PATH";
#endif

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// traced: the board shows its accesses to a trace itself (see sim::TracedBoard).
std::optional<OpenedBoard> OpenSim(const std::string& options, bool traced, std::string& error)
{
    // A rejected option string ends the open, and the message is whatever the parser left in
    // error.
    std::optional<sim::BoardConfig> config = sim::ParseBoardConfig(options, error);
    if (!config)
        return std::nullopt;
    auto board = traced ? std::make_unique<sim::TracedBoard>(*config) : std::make_unique<sim::Board>(*config);
    OpenedBoard opened;
    // This is taken before the move: only the ownership moves, not the board, so the pointer stays
    // valid while backend owns it.
    opened.clock = &board->clock();
    opened.backend = std::move(board);
    return opened;
}

OpenedBoard WithSystemClock(std::unique_ptr<PortBackend> backend)
{
    OpenedBoard opened;
    opened.backend = std::move(backend);
    opened.ownedClock = std::make_unique<SystemClock>();
    // The clock points into ownedClock, which OpenedBoard declares ahead of backend so that the
    // clock outlives it.
    opened.clock = opened.ownedClock.get();
    return opened;
}

// tcp:HOST:PORT with a nonempty host and a port 1..65535, or unix:PATH with a nonempty path
// short enough for a socket address.
bool WellFormedSocketUri(const std::string& uri)
{
#ifndef _WIN32
    // sun_path must also hold the terminating null, so an array of N bytes takes a path of at most
    // N - 1 bytes after "unix:".
    if (StartsWith(uri, "unix:"))
        return uri.size() > 5 && uri.size() - 5 < sizeof(sockaddr_un{}.sun_path);
#endif
    // Drops a four-character scheme such as "tcp:". Splitting on the last colon lets the host
    // contain colons: "tcp:localhost:5000" gives host "localhost" and port "5000".
    const std::string rest = uri.substr(4);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size())
        return false;
    const std::string port = rest.substr(colon + 1);
    // Five digits at most keeps stol in range and rejects signs and spaces; "70000" passes here
    // but fails the range check.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long n = std::stol(port);
    return n >= 1 && n <= 65535;
}

std::optional<OpenedBoard> OpenBackend(const std::string& uri, int lptNumber, const BoardOptions& options,
                                       std::string& error)
{
    // A nonempty trace path makes a simulated board record its own accesses, as well as getting
    // the outer trace.
    const bool traced = !options.tracePath.empty();
    if (uri == "sim")
        return OpenSim("", traced, error);
    if (StartsWith(uri, "sim:"))
        return OpenSim(uri.substr(4), traced, error);

    if (IsBoardSocketUri(uri)) {
        if (!WellFormedSocketUri(uri)) {
#ifdef _WIN32
            error = "malformed board socket address '" + uri + "' (use " + SocketUriList + ")";
#else
            error = "malformed board socket address '" + uri +
                    "' (use tcp:HOST:PORT, or unix:PATH with a path of at most " +
                    std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) + " bytes)";
#endif
            return std::nullopt;
        }
        // Socket backends receive the deadline here, which is why OpenBoard does not wrap them
        // again.
        return WithSystemClock(std::make_unique<SocketBackend>(uri, options.deadline));
    }

    HardwareKind kind;
    if (ParseHardwareKind(uri, kind)) {
        HardwareBackend hw = OpenHardwareBackend(kind, lptNumber);
        if (hw.backend) {
            OpenedBoard opened = WithSystemClock(std::move(hw.backend));
            opened.note = hw.description;
            return opened;
        }
        // A hardware open that gives neither a backend nor a description falls through to the
        // unknown-board message.
        if (!hw.description.empty()) {
            error = hw.description;
            return std::nullopt;
        }
    }

    error = "unknown board '" + uri + "' (use " + BoardUriList + ")";
    return std::nullopt;
}

} // namespace

std::optional<OpenedBoard> OpenBoard(const std::string& uri, int lptNumber, std::string& error, const BoardOptions& options)
{
    std::optional<OpenedBoard> opened = OpenBackend(uri, lptNumber, options, error);
    if (!opened)
        return std::nullopt;
    // The trace sits next to the board, so that it shows what the board saw.
    if (!options.tracePath.empty()) {
        // On an Open failure the trace, and with it the board it now owns, is destroyed.
        auto trace = std::make_unique<TraceBackend>(std::move(opened->backend), *opened->clock);
        if (!trace->Open(options.tracePath, error))
            return std::nullopt;
        opened->backend = std::move(trace);
    }
    // The board socket watches the deadline on every access itself.
    if (options.deadline && !StartsWith(uri, "tcp:") && !StartsWith(uri, "unix:"))
        opened->backend = std::make_unique<DeadlineBackend>(std::move(opened->backend), *options.deadline);
    return opened;
}

} // namespace orvex
