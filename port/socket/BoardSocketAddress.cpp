/*
 * Splits a board address into a unix path or a TCP host and port, rejecting empty parts and ports
 * above 65535.
 */
#include "port/socket/BoardSocketAddress.h"

#include <cstdlib>

#include "base/Format.h"

namespace orvex {

bool ParseBoardSocketAddress(const std::string& uri, BoardSocketAddress& address, std::string& error)
{
    if (uri.rfind("unix:", 0) == 0) {
        address.unixSocket = true;
        address.path = uri.substr(5);
        if (address.path.empty()) {
            error = Format("bad unix socket path in '%s'", uri.c_str());
            return false;
        }
        return true;
    }
    // The last colon, so an IPv6 host keeps its own colons: tcp:[::1]:8000 gives host ::1 and port
    // 8000. In tcp:8000 that colon is the prefix's own at index 3, so the check below rejects it.
    const size_t colon = uri.rfind(':');
    if (uri.rfind("tcp:", 0) != 0 || colon < 4) {
        error = Format("bad board address '%s' (tcp:HOST:PORT or unix:PATH)", uri.c_str());
        return false;
    }
    address.host = uri.substr(4, colon - 4);
    if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']')
        address.host = address.host.substr(1, address.host.size() - 2);
    // An empty host would mean every address when listening: that has to be said, not implied.
    if (address.host.empty()) {
        error = Format("bad board address '%s' (tcp:HOST:PORT or unix:PATH)", uri.c_str());
        return false;
    }
    address.port = uri.substr(colon + 1);
    char* end = nullptr;
    const unsigned long port = std::strtoul(address.port.c_str(), &end, 10);
    // end must reach the string's end, so 80x fails, and an empty port fails as well.
    if (address.port.empty() || *end != '\0' || port > 65535) {
        error = Format("bad port in board address '%s'", uri.c_str());
        return false;
    }
    return true;
}

} // namespace orvex
