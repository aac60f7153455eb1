// The board socket on Winsock: the host side only, over TCP.
#include "port/socket/BoardSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "base/Format.h"
#include "port/socket/BoardSocketAddress.h"

namespace orvex {

namespace {
// How long one connect attempt may wait for each resolved address.
constexpr int ConnectTimeoutMs = 5000;

// Winsock must be started once per process before its first call; it ends with the process.
bool WinsockStarted()
{
    // The lambda runs once; a failed start is remembered, so later connects fail without retrying.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::string ErrorText(int code)
{
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    // Trailing line breaks, spaces and periods are trimmed so the text fits into a one-line
    // reason.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ' ||
                          text[length - 1] == '.'))
        --length;
    // A code with no system text yields a numeric message instead.
    if (length == 0)
        return Format("Winsock error %d", code);
    return std::string(text, length);
}

bool ClosedByPeer(int code)
{
    return code == WSAECONNRESET || code == WSAECONNABORTED || code == WSAESHUTDOWN;
}

// connect() that gives up after timeoutMs instead of the system's 20 seconds or more; 0 or
// the Winsock error.
int ConnectWithin(SOCKET s, const sockaddr* address, int length, int timeoutMs)
{
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int error = 0;
    if (connect(s, address, length) != 0) {
        error = WSAGetLastError();
        // WSAEWOULDBLOCK is how a non-blocking Winsock connect reports that it is still under way.
        if (error == WSAEWOULDBLOCK) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
            // Preset so that a select that times out or fails reports a time-out.
            error = WSAETIMEDOUT;
            // Winsock ignores the first argument of select. A failed connect shows in the except
            // set, a finished one in the write set; either makes select return 1, and SO_ERROR
            // gives the result. A zero SO_ERROR without writability counts as refused.
            if (select(0, nullptr, &writable, &failed, &timeout) == 1) {
                int soError = 0;
                int size = sizeof soError;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &size);
                error = soError != 0 ? soError : (FD_ISSET(s, &writable) ? 0 : WSAECONNREFUSED);
            }
        }
    }
    // Blocking mode comes back so sends and receives wait up to their socket time-outs.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return error;
}
} // namespace

bool IsBoardSocketUri(const std::string& uri)
{
    // unix: addresses are not board addresses in this build.
    return uri.rfind("tcp:", 0) == 0;
}

BoardSocketHandle ConnectBoardSocket(const std::string& uri, std::string& error)
{
    BoardSocketAddress target;
    if (!ParseBoardSocketAddress(uri, target, error))
        return NoBoardSocket;
    // A unix address parses on every platform and is refused here with a hint toward tcp.
    if (target.unixSocket) {
        error = Format("unix sockets are not available on Windows: %s (use tcp:HOST:PORT)", uri.c_str());
        return NoBoardSocket;
    }
    if (!WinsockStarted()) {
        error = Format("cannot connect to %s: Winsock did not start", uri.c_str());
        return NoBoardSocket;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(target.host.empty() ? nullptr : target.host.c_str(), target.port.c_str(), &hints, &list);
    if (rc != 0) {
        // getaddrinfo returns a Winsock error code, which ErrorText can describe.
        error = Format("cannot resolve '%s': %s", target.host.c_str(), ErrorText(rc).c_str());
        return NoBoardSocket;
    }
    SOCKET s = INVALID_SOCKET;
    int lastError = 0;
    // Tries each resolved address until one connects; lastError holds the latest failure, from
    // socket or from the connect.
    for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) {
            lastError = WSAGetLastError();
            continue;
        }
        lastError = ConnectWithin(s, a->ai_addr, static_cast<int>(a->ai_addrlen), ConnectTimeoutMs);
        if (lastError != 0) {
            closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    freeaddrinfo(list);
    if (s == INVALID_SOCKET) {
        error = Format("cannot connect to %s: %s", uri.c_str(), ErrorText(lastError).c_str());
        return NoBoardSocket;
    }
    const BOOL on = TRUE;
    // Nagle's algorithm is turned off so each short request is sent at once.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return static_cast<BoardSocketHandle>(s);
}

void SetBoardSocketTimeout(BoardSocketHandle socket, int timeoutMs)
{
    // Winsock takes the receive time-out as a DWORD of milliseconds, not a timeval.
    const DWORD timeout = static_cast<DWORD>(timeoutMs);
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    // The send time-out takes the same DWORD.
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
}

namespace {
// How a send or receive that Winsock refused ended, from its last error.
SocketTransfer TransferError(std::string& detail)
{
    const int code = WSAGetLastError();
    if (ClosedByPeer(code))
        return SocketTransfer::Closed;
    // WSAETIMEDOUT is what a send or receive reports once its socket time-out has run out.
    if (code == WSAETIMEDOUT)
        return SocketTransfer::TimedOut;
    detail = ErrorText(code);
    return SocketTransfer::Failed;
}
} // namespace

SocketTransfer SendToBoardSocket(BoardSocketHandle socket, const uint8_t* bytes, size_t size, std::string& detail)
{
    while (size > 0) {
        const int n = send(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(bytes), static_cast<int>(size), 0);
        // A partial send continues with the rest; a failure ends the transfer at once.
        if (n <= 0)
            return TransferError(detail);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return SocketTransfer::Done;
}

SocketTransfer ReceiveFromBoardSocket(BoardSocketHandle socket, uint8_t& byte, std::string& detail)
{
    const int n = recv(static_cast<SOCKET>(socket), reinterpret_cast<char*>(&byte), 1, 0);
    // Never returns Interrupted, so the retry loop in SocketBackend::Read does not run on Windows.
    if (n == 1)
        return SocketTransfer::Done;
    // 0 bytes is an orderly close by the board.
    if (n == 0)
        return SocketTransfer::Closed;
    return TransferError(detail);
}

void CloseBoardSocket(BoardSocketHandle socket)
{
    closesocket(static_cast<SOCKET>(socket));
}

} // namespace orvex
