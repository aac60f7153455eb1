#include "boards/OpenBoard.h"

#include "port/HardwareBackend.h"
#include "sim/Board.h"
#include "sim/BoardConfig.h"

#ifndef _WIN32
#include <sys/un.h>

#include "port/socket/SocketBackend.h"
#endif

namespace orvex {

namespace {

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::optional<OpenedBoard> OpenSim(const std::string& options, std::string& error)
{
    std::optional<sim::BoardConfig> config = sim::ParseBoardConfig(options, error);
    if (!config)
        return std::nullopt;
    auto board = std::make_unique<sim::Board>(*config);
    OpenedBoard opened;
    opened.clock = &board->clock();
    opened.backend = std::move(board);
    return opened;
}

OpenedBoard WithSystemClock(std::unique_ptr<PortBackend> backend)
{
    OpenedBoard opened;
    opened.backend = std::move(backend);
    opened.ownedClock = std::make_unique<SystemClock>();
    opened.clock = opened.ownedClock.get();
    return opened;
}

#ifndef _WIN32
// tcp:HOST:PORT with a nonempty host and a port 1..65535, or unix:PATH with a nonempty path
// short enough for a socket address.
bool WellFormedSocketUri(const std::string& uri)
{
    if (StartsWith(uri, "unix:"))
        return uri.size() > 5 && uri.size() - 5 < sizeof(sockaddr_un{}.sun_path);
    const std::string rest = uri.substr(4);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size())
        return false;
    const std::string port = rest.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long n = std::stol(port);
    return n >= 1 && n <= 65535;
}
#endif

} // namespace

std::optional<OpenedBoard> OpenBoard(const std::string& uri, int lptNumber, std::string& error)
{
    if (uri == "sim")
        return OpenSim("", error);
    if (StartsWith(uri, "sim:"))
        return OpenSim(uri.substr(4), error);

    if (StartsWith(uri, "tcp:") || StartsWith(uri, "unix:")) {
#ifdef _WIN32
        error = "board sockets are not available in this build: " + uri;
        return std::nullopt;
#else
        if (!WellFormedSocketUri(uri)) {
            error = "malformed board socket address '" + uri +
                    "' (use tcp:HOST:PORT, or unix:PATH with a path of at most " +
                    std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) + " bytes)";
            return std::nullopt;
        }
        return WithSystemClock(std::make_unique<SocketBackend>(uri));
#endif
    }

    HardwareKind kind;
    if (ParseHardwareKind(uri, kind)) {
        HardwareBackend hw = OpenHardwareBackend(kind, lptNumber);
        if (!hw.backend) {
            error = hw.description.empty() ? "board '" + uri + "' is not available on this platform"
                                           : hw.description;
            return std::nullopt;
        }
        OpenedBoard opened = WithSystemClock(std::move(hw.backend));
        opened.note = hw.description;
        return opened;
    }

    error = "unknown board '" + uri + "' (use hw, ppdev, direct, sim[:OPTIONS], tcp:HOST:PORT or unix:PATH)";
    return std::nullopt;
}

} // namespace orvex
