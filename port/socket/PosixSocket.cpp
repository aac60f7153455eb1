// The board socket on POSIX sockets.
#include "port/socket/BoardSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/Format.h"
#include "port/socket/BoardSocketAddress.h"

namespace orvex {

namespace {
constexpr int ConnectTimeoutMs = 5000;

// The address, with a unix path that fits the socket address.
bool ParseUri(const std::string& uri, BoardSocketAddress& target, std::string& error)
{
    if (!ParseBoardSocketAddress(uri, target, error))
        return false;
    // Uses >= because sun_path must also hold the terminating NUL that UnixAddress copies.
    if (target.unixSocket && target.path.size() >= sizeof(sockaddr_un::sun_path)) {
        error = Format("bad unix socket path in '%s'", uri.c_str());
        return false;
    }
    return true;
}

sockaddr_un UnixAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies size + 1 bytes to include the NUL; ParseUri has already checked that it fits.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void NoDelay(int fd)
{
    const int on = 1;
    // Turns off Nagle's algorithm so each short request leaves at once instead of waiting to be
    // merged with later data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// connect() that gives up after timeoutMs instead of the system's minutes; errno tells why.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length, int timeoutMs)
{
    // The socket is non-blocking only for the connect; the old flags are restored afterwards so
    // later sends and receives block up to their time-outs.
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool connected = connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd pending{fd, POLLOUT, 0};
        // Preset so that a poll that times out or fails reports ETIMEDOUT; once the socket is
        // writable, SO_ERROR replaces it with the connect's real result, 0 on success.
        int error = ETIMEDOUT;
        socklen_t size = sizeof error;
        if (poll(&pending, 1, timeoutMs) == 1)
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        connected = error == 0;
        errno = error;
    }
    fcntl(fd, F_SETFL, flags);
    return connected;
}

addrinfo* Resolve(const BoardSocketAddress& target, bool passive, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE asks for addresses to listen on; the caller frees the list with freeaddrinfo.
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &list);
    if (rc != 0) {
        error = Format("cannot resolve '%s': %s", target.host.c_str(), gai_strerror(rc));
        return nullptr;
    }
    return list;
}
bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        // Byte 12 of a v4-mapped IPv6 address is the first byte of the embedded IPv4 address.
        return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
    }
    return false;
}
} // namespace

bool CheckBoardSocketUri(const std::string& uri, std::string& error)
{
    BoardSocketAddress target;
    return ParseUri(uri, target, error);
}

bool IsLocalBoardSocket(const std::string& uri, bool& local, std::string& error)
{
    BoardSocketAddress target;
    if (!ParseUri(uri, target, error))
        return false;
    // Starts true and turns false on the first resolved address that is not loopback; a unix
    // socket counts as local.
    local = true;
    if (target.unixSocket)
        return true;
    addrinfo* list = Resolve(target, true, error);
    if (!list)
        return false;
    for (addrinfo* a = list; a; a = a->ai_next)
        local = local && IsLoopbackAddress(a->ai_addr);
    freeaddrinfo(list);
    return true;
}

bool IsBoardSocketUri(const std::string& uri)
{
    return uri.rfind("tcp:", 0) == 0 || uri.rfind("unix:", 0) == 0;
}

BoardSocketHandle ConnectBoardSocket(const std::string& uri, std::string& error)
{
    BoardSocketAddress target;
    if (!ParseUri(uri, target, error))
        return -1;
    if (target.unixSocket) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = UnixAddress(target.path);
        // A unix connect gets no time-out of its own.
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        // errno is read before close so the message keeps the connect's reason.
        error = Format("cannot connect to %s: %s", uri.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return -1;
    }
    addrinfo* list = Resolve(target, false, error);
    if (!list)
        return -1;
    int fd = -1;
    int lastError = 0;
    // Tries each resolved address in turn and stops at the first that connects; lastError keeps
    // the errno of the latest failure for the message.
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0 || !ConnectWithin(fd, a->ai_addr, a->ai_addrlen, ConnectTimeoutMs)) {
            lastError = errno;
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd < 0) {
        error = Format("cannot connect to %s: %s", uri.c_str(), std::strerror(lastError));
        return -1;
    }
    NoDelay(fd);
    return fd;
}

int ListenBoardSocket(const std::string& uri, std::string& bound, std::string& error)
{
    BoardSocketAddress target;
    if (!ParseUri(uri, target, error))
        return -1;
    if (target.unixSocket) {
        const sockaddr_un address = UnixAddress(target.path);
        // A socket file nobody listens on is left from an earlier run; a live one is kept.
        struct stat st {};
        // lstat does not follow a symbolic link, so only a socket file itself is probed. A probe
        // refused with ECONNREFUSED finds no server and the file is removed; a probe that connects
        // leaves it, and the bind below then fails.
        if (lstat(target.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                errno == ECONNREFUSED)
                unlink(target.path.c_str());
            if (probe >= 0)
                close(probe);
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(fd, 4) == 0) {
            bound = uri;
            return fd;
        }
        error = Format("cannot listen on %s: %s", uri.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return -1;
    }
    addrinfo* list = Resolve(target, true, error);
    if (!list)
        return -1;
    // Only the first resolved address is bound.
    int fd = socket(list->ai_family, list->ai_socktype | SOCK_CLOEXEC, list->ai_protocol);
    const int on = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || bind(fd, list->ai_addr, list->ai_addrlen) != 0 || listen(fd, 4) != 0) {
        error = Format("cannot listen on %s: %s", uri.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    freeaddrinfo(list);
    if (fd < 0)
        return -1;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // getsockname reports the port actually bound, which differs from the uri's when it asked for
    // port 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t port = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                              : reinterpret_cast<sockaddr_in&>(address).sin_port);
    // A host with colons is an IPv6 literal and is put back in brackets, so tcp:[::1]:0 comes back
    // as tcp:[::1]: followed by the chosen port, which parses again.
    bound = Format("tcp:%s:%u", target.host.find(':') != std::string::npos ? ("[" + target.host + "]").c_str() : target.host.c_str(), port);
    return fd;
}

void SetBoardSocketTimeout(int fd, int timeoutMs)
{
    // Milliseconds split into seconds and microseconds: 1500 gives 1 s and 500000 us.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

SocketTransfer SendToBoardSocket(int fd, const uint8_t* bytes, size_t size, std::string& detail)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (errno == EPIPE || errno == ECONNRESET)
                return SocketTransfer::Closed;
            // EAGAIN here means the SO_SNDTIMEO time-out ran out.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return SocketTransfer::TimedOut;
            detail = std::strerror(errno);
            return SocketTransfer::Failed;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return SocketTransfer::Done;
}

SocketTransfer ReceiveFromBoardSocket(int fd, uint8_t& byte, std::string& detail)
{
    for (;;) {
        const ssize_t n = recv(fd, &byte, 1, 0);
        if (n == 1)
            return SocketTransfer::Done;
        // Handed back rather than retried, so the caller can check its deadline before waiting
        // again.
        if (n < 0 && errno == EINTR)
            return SocketTransfer::Interrupted;
        // 0 bytes is an orderly close by the peer.
        if (n == 0 || errno == ECONNRESET)
            return SocketTransfer::Closed;
        // The SO_RCVTIMEO time-out ran out.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return SocketTransfer::TimedOut;
        detail = std::strerror(errno);
        return SocketTransfer::Failed;
    }
}

void CloseBoardSocket(int fd)
{
    close(fd);
}

} // namespace orvex
