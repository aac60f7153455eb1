// Serves virtual boards over the board socket: one sim::Board per connection, connections one
// after the other, each board fresh from the same configuration.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "sim/BoardConfig.h"

namespace orvex {
class Clock;
}

namespace orvex::sim {

class Board;

class BoardServer {
public:
    using Notice = std::function<void(const std::string& text)>;

    // notice, when given, hears of connections coming and going (from the serving thread).
    BoardServer(const BoardConfig& config, Clock& clock, Notice notice = {});
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    bool Listen(const std::string& uri, std::string& error);
    // The address listened on, with the port chosen for tcp port 0.
    const std::string& address() const { return address_; }
    // Serves until Stop(); a connection in progress is then closed.
    void Serve();
    // From any thread; final: a stopped server serves no more.
    void Stop();

private:
    bool WaitReadable(int fd);
    void ServeConnection(int fd);
    bool Answer(Board& board, int fd, const uint8_t* message);

    BoardConfig config_;
    Clock& clock_;
    Notice notice_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1}; // Stop() writes to [1]; the serving loop polls [0]
    std::atomic<bool> stopped_{false};
    std::string address_;
    std::string unixPath_; // removed again when the server goes
};

} // namespace orvex::sim
