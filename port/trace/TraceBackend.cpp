#include "port/trace/TraceBackend.h"

#include <system_error>

#include "base/Format.h"
#include "port/Port.h"

namespace orvex {

TraceBackend::TraceBackend(PortBackend& inner, Clock& clock) : inner_(inner), clock_(clock) {}

TraceBackend::TraceBackend(std::unique_ptr<PortBackend> inner, Clock& clock) : TraceBackend(*inner, clock)
{
    owned_ = std::move(inner);
}

TraceBackend::~TraceBackend()
{
    if (queue_)
        Append(PortAccess::Key(0, 0, PortAccess::Close));
    queue_.reset();
}

bool TraceBackend::Open(const std::string& path, std::string& error)
{
    lastTicks_ = clock_.Ticks();
    if (!decoder_.Open(path, clock_.TickFrequency(), error))
        return false;
    try {
        queue_.emplace([this](const PortAccess* accesses, size_t count) { decoder_.Decode(accesses, count); });
    } catch (const std::system_error& e) {
        error = Format("cannot start writing the trace %s: %s", path.c_str(), e.what());
        return false;
    }
    return true;
}

// Hands the access over, timed now. Inlined: it runs for most accesses of the link.
[[gnu::always_inline]] inline void TraceBackend::Append(uint32_t key)
{
    const uint64_t ticks = clock_.Ticks();
    uint64_t step = ticks - lastTicks_;
    lastTicks_ = ticks;
    if (step >> PortAccess::StepBits) {
        queue_->Append(PortAccess::Elapsed(step));
        step = 0;
    }
    queue_->Append(PortAccess::Of(step, key));
}

// An access that repeats the one before changes no line (polling the status does little
// else), unless it is an EPP cycle, which pulses the strobes each time. Inlined into Read and
// Write: together they run for every access of the link. The key holds all there is to note,
// so that little needs keeping across the inner backend's call.
[[gnu::always_inline]] inline void TraceBackend::Note(uint32_t key)
{
    if (key == lastKey_ || !queue_)
        return;
    lastKey_ = eppData_[key >> 16] ? NoKey : key;
    Append(key);
}

uint8_t TraceBackend::Read(uint16_t address)
{
    const uint32_t key = PortAccess::Key(address, 0, PortAccess::Read);
    const uint8_t value = inner_.Read(address);
    Note(key | static_cast<uint32_t>(value) << 8);
    return value;
}

void TraceBackend::Write(uint16_t address, uint8_t value)
{
    inner_.Write(address, value);
    Note(PortAccess::Key(address, value, PortAccess::Write));
}

void TraceBackend::NoteBases(const std::array<uint16_t, 9>& bases)
{
    eppData_.reset();
    for (uint16_t base : bases)
        if (base != 0)
            eppData_.set(static_cast<uint16_t>(base + RegEppData));
    lastKey_ = NoKey;
}

bool TraceBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    const bool granted = inner_.OpenIoAccess(ports, portAccessReady);
    NoteBases(ports.Base);
    if (!queue_) {
        decoder_.SetBases(ports.Base);
        return granted;
    }
    for (size_t i = 0; i < ports.Base.size(); ++i)
        Append(PortAccess::Key(ports.Base[i], static_cast<uint8_t>(i), PortAccess::Base));
    return granted;
}

void TraceBackend::CloseIoAccess(bool& portAccessReady)
{
    inner_.CloseIoAccess(portAccessReady);
    if (!queue_)
        return;
    Append(PortAccess::Key(0, 0, PortAccess::Close));
    lastKey_ = NoKey;
    queue_->Drain();
}

std::string TraceBackend::RefusalReason() const
{
    std::string reason = inner_.RefusalReason();
    if (!reason.empty() || !queue_)
        return reason;
    // A short trace may still sit in the file's buffer: a failed write shows only when it goes out.
    queue_->Drain();
    decoder_.Flush();
    return decoder_.failure();
}

} // namespace orvex
