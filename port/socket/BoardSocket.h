// The board socket: where a board model listens (tcp:HOST:PORT or unix:PATH) and the two
// messages the host sends it, one per register access. The calls below are the platform's
// socket calls as the board socket needs them: POSIX sockets or Winsock, each in a file of
// its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvex {

enum BoardSocketMessage : uint8_t {
    BoardSocketRead = 0x52,  // address low, address high; answered with the register's byte
    BoardSocketWrite = 0x57, // address low, address high, value; not answered
};

#ifdef _WIN32
using BoardSocketHandle = uintptr_t; // a Winsock SOCKET
inline constexpr BoardSocketHandle NoBoardSocket = ~BoardSocketHandle{0};
#else
using BoardSocketHandle = int; // a file descriptor
inline constexpr BoardSocketHandle NoBoardSocket = -1;
#endif

// True for the addresses a board socket takes in this build (tcp:..., and unix:... on POSIX).
bool IsBoardSocketUri(const std::string& uri);

// A connected stream socket, or NoBoardSocket with a one-line reason in error.
BoardSocketHandle ConnectBoardSocket(const std::string& uri, std::string& error);

#ifndef _WIN32
// Whether uri is a well-formed board address; false with a one-line reason.
bool CheckBoardSocketUri(const std::string& uri, std::string& error);

// Whether uri can be reached from this machine only: a unix socket, or a host whose every
// address is a loopback one. False with a reason when it is malformed or cannot be resolved.
bool IsLocalBoardSocket(const std::string& uri, bool& local, std::string& error);

// A listening socket (TCP port 0 picks a free port), or -1 with a reason in error. bound is the
// address actually listened on, in the same notation. A unix socket file left from an earlier
// run is replaced; one that a server still listens on is not.
int ListenBoardSocket(const std::string& uri, std::string& bound, std::string& error);
#endif

// How one transfer on a connected board socket ended.
// Interrupted: a signal came before anything moved; the caller decides whether to go on.
enum class SocketTransfer { Done, Closed, TimedOut, Failed, Interrupted };

// A send or receive that waits longer than timeoutMs ends as TimedOut.
void SetBoardSocketTimeout(BoardSocketHandle socket, int timeoutMs);
// Sends every byte. On Failed, detail holds the system's reason.
SocketTransfer SendToBoardSocket(BoardSocketHandle socket, const uint8_t* bytes, size_t size, std::string& detail);
// Receives one byte. On Failed, detail holds the system's reason.
SocketTransfer ReceiveFromBoardSocket(BoardSocketHandle socket, uint8_t& byte, std::string& detail);
void CloseBoardSocket(BoardSocketHandle socket);

} // namespace orvex
