#include "sim/BoardServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "port/socket/BoardSocket.h"
#include "sim/Board.h"

namespace orvex::sim {

namespace {
size_t MessageSize(uint8_t kind)
{
    switch (kind) {
    case BoardSocketRead:
        return 3;
    case BoardSocketWrite:
        return 4;
    default:
        return 0;
    }
}
} // namespace

BoardServer::BoardServer(const BoardConfig& config, Clock& clock, Notice notice)
    : config_(config), clock_(clock), notice_(std::move(notice))
{
    if (pipe2(wake_, O_CLOEXEC) != 0)
        wake_[0] = wake_[1] = -1;
}

BoardServer::~BoardServer()
{
    if (listenFd_ >= 0)
        close(listenFd_);
    if (!unixPath_.empty())
        unlink(unixPath_.c_str());
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

bool BoardServer::Listen(const std::string& uri, std::string& error)
{
    if (wake_[0] < 0) {
        error = "cannot create the server's wake-up pipe";
        return false;
    }
    listenFd_ = ListenBoardSocket(uri, address_, error);
    if (listenFd_ < 0)
        return false;
    if (uri.rfind("unix:", 0) == 0)
        unixPath_ = uri.substr(5);
    return true;
}

void BoardServer::Serve()
{
    while (listenFd_ >= 0 && WaitReadable(listenFd_)) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (notice_)
            notice_("connection opened");
        ServeConnection(fd);
        close(fd);
        if (notice_)
            notice_("connection closed");
    }
}

void BoardServer::Stop()
{
    stopped_ = true;
    const uint8_t byte = 0;
    // A write that fails finds the pipe full of wake-up bytes already: nothing is lost.
    if (wake_[1] >= 0)
        [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

bool BoardServer::WaitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!stopped_) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0 && !stopped_ && fds[0].revents != 0)
            return true;
    }
    return false;
}

void BoardServer::ServeConnection(int fd)
{
    Board board(config_, clock_);
    uint8_t buffer[4096];
    size_t held = 0; // bytes of an incomplete message kept from the last receive
    while (WaitReadable(fd)) {
        const ssize_t n = recv(fd, buffer + held, sizeof buffer - held, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        const size_t end = held + static_cast<size_t>(n);
        size_t at = 0;
        while (at < end) {
            const size_t size = MessageSize(buffer[at]);
            if (size == 0) {
                if (notice_)
                    notice_("unknown message: connection dropped");
                return;
            }
            if (end - at < size)
                break;
            if (!Answer(board, fd, buffer + at))
                return;
            at += size;
        }
        held = end - at;
        std::memmove(buffer, buffer + at, held);
    }
}

bool BoardServer::Answer(Board& board, int fd, const uint8_t* message)
{
    const uint16_t address = static_cast<uint16_t>(message[1] | message[2] << 8);
    if (message[0] == BoardSocketWrite) {
        board.Write(address, message[3]);
        return true;
    }
    const uint8_t value = board.Read(address);
    for (;;) {
        const ssize_t n = send(fd, &value, 1, MSG_NOSIGNAL);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace orvex::sim
