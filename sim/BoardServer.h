// Serves virtual boards over the board socket: one sim::Board per connection, several
// connections at once (one thread each), each board fresh from the same configuration.
// No client can hold up another or the server's stop: every wait is on poll() with the
// server's wake-up pipe beside the client's socket.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "sim/BoardConfig.h"

namespace orvex {
class Clock;
class PortIo;
}

namespace orvex::sim {

class Board;

struct ServerLimits {
    int maxClients = 8;                          // more are refused at once (closed unanswered)
    std::chrono::milliseconds idleTimeout{60000}; // a connection without traffic that long is closed
    std::string tracePath;                       // each board's trace (see TracePathFor); empty: none
};

// The trace file of the n-th connection (from 1): the path itself for the first, then
// NAME-n.EXT (board.vcd, board-2.vcd, ...).
std::string TracePathFor(const std::string& path, unsigned n);

class BoardServer {
public:
    using Notice = std::function<void(const std::string& text)>;

    // notice, when given, hears of connections coming and going, one call at a time.
    BoardServer(const BoardConfig& config, Clock& clock, ServerLimits limits = {}, Notice notice = {});
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    bool Listen(const std::string& uri, bool allowRemote, std::string& error);
    // The address listened on, with the port chosen for tcp port 0.
    const std::string& address() const { return address_; }
    // Serves until Stop(); connections in progress are then closed and their threads joined.
    void Serve();
    // From any thread, also a signal-waiting one; final: a stopped server serves no more.
    void Stop();

private:
    struct Client {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    // What waiting on a socket came to.
    enum class Wait { Ready, Idle, Stopped };

    Wait WaitFor(int fd, short events, std::chrono::steady_clock::time_point idleSince);
    void ServeConnection(int fd, unsigned number);
    bool Exchange(PortIo& board, int fd, unsigned number);
    bool SendAnswers(int fd, const uint8_t* bytes, size_t size, unsigned number);
    void ReapFinished();
    void Tell(const std::string& text);

    BoardConfig config_;
    Clock& clock_;
    ServerLimits limits_;
    Notice notice_;
    std::mutex noticeLock_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1}; // Stop() writes to [1]; every wait polls [0], which stays readable
    std::atomic<bool> stopped_{false};
    std::string address_;
    std::string unixPath_; // removed again when the server goes
    std::list<Client> clients_; // touched by the serving thread only
    unsigned connections_ = 0;
};

} // namespace orvex::sim
