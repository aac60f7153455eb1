#include "port/socket/SocketBackend.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "base/Format.h"
#include "port/socket/BoardSocket.h"

namespace orvex {

SocketBackend::~SocketBackend()
{
    Disconnect();
}

uint8_t SocketBackend::Read(uint16_t address)
{
    if (fd_ < 0 || !WithinDeadline())
        return 0xFF;
    const uint8_t message[3] = {BoardSocketRead, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
    if (!SendAll(message, sizeof message))
        return 0xFF;
    uint8_t value = 0;
    for (;;) {
        const ssize_t n = recv(fd_, &value, 1, 0);
        if (n == 1) {
            answered_ = true;
            return value;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == ECONNRESET)
            FailClosed();
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            FailTimedOut();
        else
            Fail("reading from the board failed", errno);
        return 0xFF;
    }
}

void SocketBackend::Write(uint16_t address, uint8_t value)
{
    if (fd_ < 0 || !WithinDeadline())
        return;
    const uint8_t message[4] = {BoardSocketWrite, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), value};
    SendAll(message, sizeof message);
}

bool SocketBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    if (fd_ < 0) {
        failure_.clear();
        fd_ = ConnectBoardSocket(uri_, failure_);
        if (fd_ < 0)
            return false;
        answered_ = false;
        SetWaitLimit(AnswerTimeoutMs);
    }
    ports = ParallelPortList{};
    ports.Base[1] = PortBase;
    ports.Count = 1;
    portAccessReady = true;
    return true;
}

void SocketBackend::CloseIoAccess(bool& portAccessReady)
{
    Disconnect();
    portAccessReady = false;
}

bool SocketBackend::SendAll(const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd_, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (errno == EPIPE || errno == ECONNRESET)
                FailClosed();
            else if (errno == EAGAIN || errno == EWOULDBLOCK)
                FailTimedOut();
            else
                Fail("writing to the board failed", errno);
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SocketBackend::WithinDeadline()
{
    if (!deadline_)
        return true;
    const int left = deadline_->RemainingMs(AnswerTimeoutMs);
    if (left == 0) {
        Fail(deadline_->Reason().c_str(), 0);
        return false;
    }
    // Only the last stretch before the deadline needs shorter waits.
    if (left < waitLimitMs_)
        SetWaitLimit(left);
    return true;
}

void SocketBackend::SetWaitLimit(int ms)
{
    waitLimitMs_ = ms;
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void SocketBackend::FailClosed()
{
    Fail(answered_ ? "the board closed the connection" : "board busy", 0);
}

void SocketBackend::FailTimedOut()
{
    if (deadline_ && deadline_->Passed())
        Fail(deadline_->Reason().c_str(), 0);
    else
        Fail("the board stopped answering", 0);
}

void SocketBackend::Fail(const char* what, int error)
{
    failure_ = error ? Format("%s: %s: %s", uri_.c_str(), what, std::strerror(error)) : Format("%s: %s", uri_.c_str(), what);
    Disconnect();
}

void SocketBackend::Disconnect()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

} // namespace orvex
