// The board behind one relayed device: a board-socket connection that, when the check asks for
// a board that goes away mid-run, is closed after a set number of register accesses. From then
// on every read gives 0xFF, as an empty bus does.
#pragma once

#include <cstdio>
#include <string>

#include "port/socket/SocketBackend.h"

namespace orvex::kernel {

class RelayBoard final : public PortIo {
public:
    RelayBoard(std::string path, const std::string& uri, long dropAfter)
        : path_(std::move(path)), socket_(uri), left_(dropAfter)
    {
    }

    // Connects to the board; false with the reason.
    bool Connect(std::string& error)
    {
        ParallelPortList ports;
        bool ready = false;
        if (socket_.OpenIoAccess(ports, ready))
            return true;
        error = socket_.RefusalReason();
        return false;
    }

    uint8_t Read(uint16_t address) override
    {
        const uint8_t value = socket_.Read(address);
        Count();
        return value;
    }

    void Write(uint16_t address, uint8_t value) override
    {
        socket_.Write(address, value);
        Count();
    }

private:
    void Count()
    {
        if (left_ <= 0 || --left_ > 0)
            return;
        bool ready = true;
        socket_.CloseIoAccess(ready);
        std::fprintf(stderr, "orvex-relay: %s: board dropped\n", path_.c_str());
        std::fflush(stderr); // QEMU buffers its standard error
    }

    std::string path_;
    SocketBackend socket_;
    long left_;
};

} // namespace orvex::kernel
