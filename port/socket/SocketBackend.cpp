/*
 * Carries each register access over the board socket: a read sends three bytes and waits for one
 * answer byte, a write sends four and waits for nothing. Any broken transfer stores a reason in
 * failure_ and closes the socket, after which reads give 0xFF and writes are dropped until
 * OpenIoAccess connects again. WithinDeadline runs before each access and shortens the socket
 * time-outs as the run's deadline nears.
 */
#include "port/socket/SocketBackend.h"

#include "base/Format.h"

namespace orvex {

SocketBackend::~SocketBackend()
{
    Disconnect();
}

uint8_t SocketBackend::Read(uint16_t address)
{
    if (socket_ == NoBoardSocket || !WithinDeadline())
        return 0xFF;
    // Address low byte first: 0x378 is sent as 0x52, 0x78, 0x03.
    const uint8_t message[3] = {BoardSocketRead, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
    if (!SendAll(message, sizeof message))
        return 0xFF;
    uint8_t value = 0;
    std::string detail;
    SocketTransfer received = ReceiveFromBoardSocket(socket_, value, detail);
    // A signal ends the wait; a stop or the deadline behind it ends the board.
    while (received == SocketTransfer::Interrupted && WithinDeadline())
        received = ReceiveFromBoardSocket(socket_, value, detail);
    // Still interrupted means WithinDeadline has already failed the board.
    if (received == SocketTransfer::Interrupted)
        return 0xFF;
    if (!Transferred(received, "reading from the board failed", detail))
        return 0xFF;
    // After the first answer, a closed connection is reported as a broken board rather than a busy
    // one.
    answered_ = true;
    return value;
}

void SocketBackend::Write(uint16_t address, uint8_t value)
{
    if (socket_ == NoBoardSocket || !WithinDeadline())
        return;
    const uint8_t message[4] = {BoardSocketWrite, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), value};
    SendAll(message, sizeof message);
}

bool SocketBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    // Connects only when no socket is open, so a second call keeps the connection; a new
    // connection clears the previous reason and starts with the full answer time-out.
    if (socket_ == NoBoardSocket) {
        failure_.clear();
        socket_ = ConnectBoardSocket(uri_, failure_);
        if (socket_ == NoBoardSocket)
            return false;
        answered_ = false;
        SetWaitLimit(AnswerTimeoutMs);
    }
    ports = ParallelPortList{};
    // The board appears as LPT1: slot 1 holds PortBase.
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
    std::string detail;
    return Transferred(SendToBoardSocket(socket_, bytes, size, detail), "writing to the board failed", detail);
}

bool SocketBackend::Transferred(SocketTransfer result, const char* failure, const std::string& detail)
{
    switch (result) {
    case SocketTransfer::Done:
        return true;
    case SocketTransfer::Closed:
        FailClosed();
        break;
    case SocketTransfer::TimedOut:
        FailTimedOut();
        break;
    case SocketTransfer::Failed:
    case SocketTransfer::Interrupted:
        Fail(failure, detail);
        break;
    }
    return false;
}

bool SocketBackend::WithinDeadline()
{
    if (!deadline_)
        return true;
    const int left = deadline_->RemainingMs(AnswerTimeoutMs);
    if (left == 0) {
        Fail(deadline_->Reason().c_str(), "");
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
    SetBoardSocketTimeout(socket_, ms);
}

void SocketBackend::FailClosed()
{
    Fail(answered_ ? "the board closed the connection" : "board busy", "");
}

void SocketBackend::FailTimedOut()
{
    // A time-out that ran into the deadline is reported with the deadline's reason.
    if (deadline_ && deadline_->Passed())
        Fail(deadline_->Reason().c_str(), "");
    else
        Fail("the board stopped answering", "");
}

void SocketBackend::Fail(const char* what, const std::string& detail)
{
    failure_ = detail.empty() ? Format("%s: %s", uri_.c_str(), what)
                              : Format("%s: %s: %s", uri_.c_str(), what, detail.c_str());
    Disconnect();
}

void SocketBackend::Disconnect()
{
    if (socket_ != NoBoardSocket)
        CloseBoardSocket(socket_);
    socket_ = NoBoardSocket;
}

} // namespace orvex
