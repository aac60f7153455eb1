#include "port/socket/SocketBackend.h"

#include "base/Format.h"

namespace orvex {

SocketBackend::~SocketBackend()
{
    Disconnect();
}

uint8_t SocketBackend::Read(uint16_t address)
{
    if (socket_ == NoBoardSocket)
        return 0xFF;
    const uint8_t message[3] = {BoardSocketRead, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
    if (!SendAll(message, sizeof message))
        return 0xFF;
    uint8_t value = 0;
    std::string detail;
    switch (ReceiveFromBoardSocket(socket_, value, detail)) {
    case SocketTransfer::Done:
        return value;
    case SocketTransfer::Closed:
        Fail("the board closed the connection", "");
        break;
    case SocketTransfer::TimedOut:
        Fail("the board stopped answering", "");
        break;
    case SocketTransfer::Failed:
        Fail("reading from the board failed", detail);
        break;
    }
    return 0xFF;
}

void SocketBackend::Write(uint16_t address, uint8_t value)
{
    if (socket_ == NoBoardSocket)
        return;
    const uint8_t message[4] = {BoardSocketWrite, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), value};
    SendAll(message, sizeof message);
}

bool SocketBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    if (socket_ == NoBoardSocket) {
        failure_.clear();
        socket_ = ConnectBoardSocket(uri_, failure_);
        if (socket_ == NoBoardSocket)
            return false;
        SetBoardSocketTimeout(socket_, AnswerTimeoutMs);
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
    std::string detail;
    switch (SendToBoardSocket(socket_, bytes, size, detail)) {
    case SocketTransfer::Done:
        return true;
    case SocketTransfer::Closed:
        Fail("the board closed the connection", "");
        break;
    case SocketTransfer::TimedOut:
    case SocketTransfer::Failed:
        Fail("writing to the board failed", detail);
        break;
    }
    return false;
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
