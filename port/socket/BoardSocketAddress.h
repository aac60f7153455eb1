// A board socket address taken apart, the same on every platform.
#pragma once

#include <string>

namespace orvex {

struct BoardSocketAddress {
    bool unixSocket = false;
    std::string host; // tcp; never empty
    std::string port; // tcp
    std::string path; // unix
};

// tcp:HOST:PORT (HOST may be [IPv6]) or unix:PATH; false with a one-line reason otherwise.
bool ParseBoardSocketAddress(const std::string& uri, BoardSocketAddress& address, std::string& error);

} // namespace orvex
