/*
 * Serves each accepted connection on its own thread with a fresh Board on the shared clock,
 * optionally wrapped in a trace. Serve accepts and reaps client threads; each thread runs
 * Exchange, which receives bytes, runs the messages on the board and sends back the read answers.
 * Every wait goes through WaitFor, which polls the socket together with a wake-up pipe and the
 * idle time-out. Stop sets stopped_ and writes one byte to the pipe, which nothing reads, so every
 * current and later wait ends.
 */
#include "sim/BoardServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "base/Format.h"
#include "port/socket/BoardSocket.h"
#include "sim/BoardMessages.h"
#include "port/trace/TraceBackend.h"
#include "sim/Board.h"

namespace orvex::sim {

namespace {
using SteadyClock = std::chrono::steady_clock;
} // namespace

std::string TracePathFor(const std::string& path, unsigned n)
{
    // The first trace keeps the given name; for connection 3 "run.vcd" becomes "run-3.vcd", while
    // "a.d/run" and ".vcd", whose dot is no extension, get "-3" at the end.
    if (n <= 1)
        return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(n);
    return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

BoardServer::BoardServer(const BoardConfig& config, Clock& clock, ServerLimits limits, Notice notice)
    : config_(config), clock_(clock), limits_(std::move(limits)), notice_(std::move(notice))
{
    // With no pipe Stop could wake nothing, so Listen then refuses to start.
    if (pipe2(wake_, O_CLOEXEC) != 0)
        wake_[0] = wake_[1] = -1;
}

BoardServer::~BoardServer()
{
    // Stop comes first so client threads leave their waits and the joins below end.
    Stop();
    for (Client& c : clients_)
        c.thread.join();
    if (listenFd_ >= 0)
        close(listenFd_);
    if (!unixPath_.empty())
        unlink(unixPath_.c_str());
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

bool BoardServer::Listen(const std::string& uri, bool allowRemote, std::string& error)
{
    if (wake_[0] < 0) {
        error = "cannot create the server's wake-up pipe";
        return false;
    }
    bool local = false;
    if (!IsLocalBoardSocket(uri, local, error))
        return false;
    if (!local && !allowRemote) {
        error = Format("%s can be reached from other machines: that needs --allow-remote", uri.c_str());
        return false;
    }
    listenFd_ = ListenBoardSocket(uri, address_, error);
    if (listenFd_ < 0)
        return false;
    // Accepting must never wait: a client may give up between poll() and accept().
    fcntl(listenFd_, F_SETFL, fcntl(listenFd_, F_GETFL) | O_NONBLOCK);
    if (uri.rfind("unix:", 0) == 0)
        unixPath_ = uri.substr(5);
    return true;
}

void BoardServer::Serve()
{
    // time_point::max leaves the wait without an idle limit; only Stop or a poll error ends the
    // loop.
    while (listenFd_ >= 0 && WaitFor(listenFd_, POLLIN, SteadyClock::time_point::max()) == Wait::Ready) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Out of descriptors: wait a little rather than spin on the pending connection.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd wake{wake_[0], POLLIN, 0};
                // The wake pipe is polled, so Stop still ends this pause at once.
                poll(&wake, 1, 100);
            }
            continue;
        }
        // Finished threads are joined before the count is checked, so ended connections free their
        // place.
        ReapFinished();
        // Refused connections also take a number, so numbers in notices and trace names can have
        // gaps.
        const unsigned number = ++connections_;
        if (clients_.size() >= static_cast<size_t>(limits_.maxClients)) {
            close(fd);
            Tell(Format("connection %u refused: board busy (--max-clients %d reached)", number, limits_.maxClients));
            continue;
        }
        Client& client = clients_.emplace_back();
        client.thread = std::thread([this, fd, number, &client] {
            ServeConnection(fd, number);
            close(fd);
            client.done = true;
        });
    }
    // After Stop every client's waits return, so these joins end.
    for (Client& c : clients_)
        c.thread.join();
    clients_.clear();
}

void BoardServer::Stop()
{
    // Set before the byte is written, so a thread woken by the pipe finds it set.
    stopped_ = true;
    const uint8_t byte = 0;
    // A write that fails finds the pipe full of wake-up bytes already: nothing is lost.
    if (wake_[1] >= 0)
        [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

void BoardServer::ReapFinished()
{
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (it->done) {
            it->thread.join();
            it = clients_.erase(it);
        } else {
            ++it;
        }
    }
}

void BoardServer::Tell(const std::string& text)
{
    if (!notice_)
        return;
    std::lock_guard<std::mutex> lock(noticeLock_);
    notice_(text);
}

BoardServer::Wait BoardServer::WaitFor(int fd, short events, SteadyClock::time_point idleSince)
{
    pollfd fds[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
    const bool bounded = idleSince != SteadyClock::time_point::max();
    while (!stopped_) {
        int timeoutMs = -1;
        if (bounded) {
            const auto left = idleSince + limits_.idleTimeout - SteadyClock::now();
            if (left <= SteadyClock::duration::zero())
                return Wait::Idle;
            // Rounded up so the poll does not return just before the deadline and spin: with 0.4
            // ms left the poll waits 1 ms, not 0.
            timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        const int n = poll(fds, 2, timeoutMs);
        if (n < 0 && errno != EINTR)
            return Wait::Stopped;
        // Any event on fd, hangup or error included, counts as ready so that the following recv or
        // send reports it; a timeout goes round the loop and ends as Idle.
        if (n > 0 && !stopped_ && fds[0].revents != 0)
            return Wait::Ready;
    }
    return Wait::Stopped;
}

void BoardServer::ServeConnection(int fd, unsigned number)
{
    Tell(Format("connection %u opened", number));
    // A fresh board for each connection, so no state carries from one client to the next.
    Board board(config_, clock_);
    std::optional<TraceBackend> trace;
    if (!limits_.tracePath.empty()) {
        std::string error;
        trace.emplace(board, clock_);
        ParallelPortList ports;
        bool ready = false;
        // If the trace file cannot be opened, the connection goes on untraced.
        trace->OpenIoAccess(ports, ready); // the trace learns where the board's port is
        if (!trace->Open(TracePathFor(limits_.tracePath, number), error)) {
            Tell(Format("connection %u: %s", number, error.c_str()));
            trace.reset();
        }
    }
    // Through the trace, every access is recorded on its way to the board.
    const bool orderly = Exchange(trace ? static_cast<PortIo&>(*trace) : board, fd, number);
    Tell(Format("connection %u closed%s", number, orderly ? "" : " by the board"));
}

// Takes messages as they come and answers the reads among them, all the answers to one
// receive at once. False when the board ended the connection (bad message, idle, stop).
bool BoardServer::Exchange(PortIo& board, int fd, unsigned number)
{
    uint8_t buffer[4096];
    std::vector<uint8_t> answers;
    // A read message is 3 bytes, the shortest, so one buffer holds at most 1365 reads; reserving
    // that keeps answers from reallocating.
    answers.reserve(sizeof buffer / 3);
    size_t held = 0; // bytes of an incomplete message kept from the last receive
    auto lastTraffic = SteadyClock::now();
    for (;;) {
        const Wait wait = WaitFor(fd, POLLIN, lastTraffic);
        if (wait == Wait::Idle)
            Tell(Format("connection %u idle for %lld s", number,
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTimeout).count())));
        if (wait != Wait::Ready)
            return false;
        // Held bytes stay at the front and new data lands after them; held is below 4, the longest
        // message, so there is always room.
        const ssize_t n = recv(fd, buffer + held, sizeof buffer - held, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // End of stream, or a receive error, counts as the client closing.
        if (n <= 0)
            return true;
        lastTraffic = SteadyClock::now();
        const size_t end = held + static_cast<size_t>(n);
        answers.clear();
        const TakenMessages taken = TakeMessages(board, buffer, end, answers);
        // Answers to reads earlier in the same receive are not sent.
        if (taken.unknown) {
            Tell(Format("connection %u: unknown message 0x%02X: connection dropped", number, taken.unknownKind));
            return false;
        }
        if (!answers.empty() && !SendAnswers(fd, answers.data(), answers.size(), number))
            return false;
        lastTraffic = SteadyClock::now();
        // Five bytes holding a read and the first 2 bytes of a write leave used at 3, so those 2
        // bytes move to the front and the next receive completes the write.
        held = end - taken.used;
        std::memmove(buffer, buffer + taken.used, held);
    }
}

// A client that sends but does not read fills its socket; waiting for room is then bounded by
// the idle time-out and the server's stop, like any other wait.
bool BoardServer::SendAnswers(int fd, const uint8_t* bytes, size_t size, unsigned number)
{
    auto progress = SteadyClock::now();
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished client into an error return here instead of a SIGPIPE
        // ending the process.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
            progress = SteadyClock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Idle time counts from the last progress, so a slow but steady reader is not cut off.
            const Wait wait = WaitFor(fd, POLLOUT, progress);
            if (wait == Wait::Idle)
                Tell(Format("connection %u reads no answers", number));
            if (wait != Wait::Ready)
                return false;
            continue;
        }
        // Any other error, or a send of 0 bytes, drops the connection.
        return false;
    }
    return true;
}

} // namespace orvex::sim
