// A port backend whose registers live in a board model at the other end of the board socket.
// The machine then has one port, LPT1 at 0x378. A connection that breaks mid-run makes every
// further read return 0xFF (an empty bus) and is reported through RefusalReason(). A board
// server that closes the connection before it has answered anything is busy: it serves as
// many clients as it may. Each send and each answer waits at most AnswerTimeoutMs, and no
// longer than the run's deadline, when there is one.
#pragma once

#include <string>

#include "port/PortBackend.h"
#include "port/RunDeadline.h"
#include "port/socket/BoardSocket.h"

namespace orvex {

class SocketBackend final : public PortBackend {
public:
    static constexpr uint16_t PortBase = 0x378;
    static constexpr int AnswerTimeoutMs = 5000; // a board that stops answering counts as gone

    explicit SocketBackend(std::string uri, RunDeadline* deadline = nullptr)
        : uri_(std::move(uri)), deadline_(deadline)
    {
    }
    ~SocketBackend() override;
    SocketBackend(const SocketBackend&) = delete;
    SocketBackend& operator=(const SocketBackend&) = delete;

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    // Why the connection could not be made, or why it broke; empty while all is well.
    std::string RefusalReason() const override { return failure_; }

    bool connected() const { return socket_ != NoBoardSocket; }

private:
    bool SendAll(const uint8_t* bytes, size_t size);
    // True when the transfer went through; otherwise the board is failed with the reason.
    bool Transferred(SocketTransfer result, const char* failure, const std::string& detail);
    // False, with the board failed, once the deadline has passed.
    bool WithinDeadline();
    void SetWaitLimit(int ms);
    void FailClosed();
    void FailTimedOut();
    void Fail(const char* what, const std::string& detail);
    void Disconnect();

    std::string uri_;
    RunDeadline* deadline_;
    BoardSocketHandle socket_ = NoBoardSocket;
    int waitLimitMs_ = 0; // what the socket's send and receive time-outs are set to
    bool answered_ = false;
    std::string failure_;
};

} // namespace orvex
