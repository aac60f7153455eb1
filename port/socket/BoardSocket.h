// The board socket: where a board model listens (tcp:HOST:PORT or unix:PATH) and the two
// messages the host sends it, one per register access.
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

enum BoardSocketMessage : uint8_t {
    BoardSocketRead = 0x52,  // address low, address high; answered with the register's byte
    BoardSocketWrite = 0x57, // address low, address high, value; not answered
};

// True for the addresses a board socket takes (tcp:... or unix:...).
bool IsBoardSocketUri(const std::string& uri);

// Whether uri is a well-formed board address; false with a one-line reason.
bool CheckBoardSocketUri(const std::string& uri, std::string& error);

// Whether uri can be reached from this machine only: a unix socket, or a host whose every
// address is a loopback one. False with a reason when it is malformed or cannot be resolved.
bool IsLocalBoardSocket(const std::string& uri, bool& local, std::string& error);

// A connected stream socket, or -1 with a one-line reason in error.
int ConnectBoardSocket(const std::string& uri, std::string& error);

// A listening socket (TCP port 0 picks a free port), or -1 with a reason in error. bound is the
// address actually listened on, in the same notation. A unix socket file left from an earlier
// run is replaced; one that a server still listens on is not.
int ListenBoardSocket(const std::string& uri, std::string& bound, std::string& error);

} // namespace orvex
