// A port backend that ends a run that outlasts its deadline: every so many accesses it looks
// at the deadline, and once that has passed the board counts as lost, as a dropped board
// socket does: reads give 0xFF (an empty bus), writes go nowhere, and RefusalReason() names
// the deadline. Backends whose accesses may wait (the board socket) check on every access
// themselves.
#pragma once

#include <memory>

#include "port/PortBackend.h"
#include "port/RunDeadline.h"

namespace orvex {

class DeadlineBackend final : public PortBackend {
public:
    // Accesses between two looks at the clock: a fraction of a millisecond on any port.
    static constexpr unsigned CheckEvery = 1024;

    DeadlineBackend(std::unique_ptr<PortBackend> inner, RunDeadline& deadline)
        : inner_(std::move(inner)), io_(inner_->Target()), deadline_(deadline)
    {
    }

    uint8_t Read(uint16_t address) override { return Live() ? io_.Read(address) : 0xFF; }
    void Write(uint16_t address, uint8_t value) override
    {
        if (Live())
            io_.Write(address, value);
    }
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override
    {
        return inner_->OpenIoAccess(ports, portAccessReady);
    }
    void CloseIoAccess(bool& portAccessReady) override { inner_->CloseIoAccess(portAccessReady); }
    std::string RefusalReason() const override { return passed_ ? deadline_.Reason() : inner_->RefusalReason(); }

private:
    bool Live()
    {
        if (--countdown_ == 0) {
            countdown_ = CheckEvery;
            passed_ = passed_ || deadline_.Passed();
        }
        return !passed_;
    }

    std::unique_ptr<PortBackend> inner_;
    PortIo& io_; // where the accesses go: the inner backend, or the one it lets them pass to
    RunDeadline& deadline_;
    unsigned countdown_ = 1; // the first access looks
    bool passed_ = false;
};

} // namespace orvex
