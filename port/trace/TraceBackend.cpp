#include "port/trace/TraceBackend.h"

namespace orvex {

TraceBackend::TraceBackend(PortBackend& inner, Clock& clock) : inner_(inner), clock_(clock) {}

TraceBackend::TraceBackend(std::unique_ptr<PortBackend> inner, Clock& clock) : TraceBackend(*inner, clock)
{
    owned_ = std::move(inner);
}

TraceBackend::~TraceBackend()
{
    if (queue_)
        queue_->Append({clock_.Ticks(), 0, 0, PortAccess::Close});
    queue_.reset();
}

bool TraceBackend::Open(const std::string& path, std::string& error)
{
    if (!decoder_.Open(path, clock_.TickFrequency(), clock_.Ticks(), error))
        return false;
    queue_.emplace([this](const PortAccess* accesses, size_t count) {
        for (size_t i = 0; i < count; ++i)
            decoder_.Decode(accesses[i]);
    });
    return true;
}

bool TraceBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    const bool granted = inner_.OpenIoAccess(ports, portAccessReady);
    if (!queue_) {
        decoder_.SetBases(ports.Base);
        return granted;
    }
    for (size_t i = 0; i < ports.Base.size(); ++i)
        queue_->Append({clock_.Ticks(), ports.Base[i], static_cast<uint8_t>(i), PortAccess::Base});
    return granted;
}

void TraceBackend::CloseIoAccess(bool& portAccessReady)
{
    inner_.CloseIoAccess(portAccessReady);
    if (!queue_)
        return;
    queue_->Append({clock_.Ticks(), 0, 0, PortAccess::Close});
    queue_->Drain();
}

std::string TraceBackend::RefusalReason() const
{
    std::string reason = inner_.RefusalReason();
    if (!reason.empty() || !queue_)
        return reason;
    queue_->Drain();
    return decoder_.failure();
}

} // namespace orvex
