/*
 * Every access is passed to the inner backend and, unless that backend reports accesses itself,
 * shown to the AccessTap base. Open starts the decoder's file, then the queue whose writer thread
 * feeds the decoder. Port list changes and closes travel through the same queue as Base and Close
 * records, so the writer applies them in order with the accesses around them.
 */
#include "port/trace/TraceBackend.h"

#include <system_error>

#include "base/Format.h"

namespace orvex {

TraceBackend::TraceBackend(PortBackend& inner, Clock& clock)
    : AccessTap(clock), inner_(inner), innerShows_(inner.ShowAccessesTo(this))
{
}

TraceBackend::TraceBackend(std::unique_ptr<PortBackend> inner, Clock& clock) : TraceBackend(*inner, clock)
{
    // inner_ already refers to *inner through the delegated constructor; keeping the pointer here
    // keeps that object alive as long as the trace.
    owned_ = std::move(inner);
}

TraceBackend::~TraceBackend()
{
    // Detaching first stops the inner backend from calling the tap while the queue is torn down.
    if (innerShows_)
        inner_.ShowAccessesTo(nullptr);
    if (!queue_)
        return;
    // The Close record settles any pulse and flushes the file; resetting the queue then drains it
    // and joins the writer.
    Put(PortAccess::Key(0, 0, PortAccess::Close));
    NoteInto(nullptr);
    queue_.reset();
}

bool TraceBackend::Open(const std::string& path, std::string& error)
{
    if (!decoder_.Open(path, clock().TickFrequency(), error))
        return false;
    try {
        queue_.emplace([this](const PortAccess* accesses, size_t count) { decoder_.Decode(accesses, count); });
    } catch (const std::system_error& e) {
        error = Format("cannot start writing the trace %s: %s", path.c_str(), e.what());
        return false;
    }
    // Noting begins only once the writer runs, with time 0 taken here.
    NoteInto(&*queue_);
    return true;
}

uint8_t TraceBackend::Read(uint16_t address)
{
    if (innerShows_)
        return inner_.Read(address);
    const uint8_t value = inner_.Read(address);
    SawRead(address, value);
    return value;
}

void TraceBackend::Write(uint16_t address, uint8_t value)
{
    inner_.Write(address, value);
    if (!innerShows_)
        SawWrite(address, value);
}

bool TraceBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    const bool granted = inner_.OpenIoAccess(ports, portAccessReady);
    SetBases(ports.Base);
    // With no writer running, the decoder can be set directly; otherwise only the writer touches
    // it, so the bases go as records.
    if (!noting()) {
        decoder_.SetBases(ports.Base);
        return granted;
    }
    for (size_t i = 0; i < ports.Base.size(); ++i)
        Put(PortAccess::Key(ports.Base[i], static_cast<uint8_t>(i), PortAccess::Base));
    return granted;
}

void TraceBackend::CloseIoAccess(bool& portAccessReady)
{
    inner_.CloseIoAccess(portAccessReady);
    if (!noting())
        return;
    Put(PortAccess::Key(0, 0, PortAccess::Close));
    // The first access after reopening is noted even if it equals the last one before.
    Forget();
    queue_->Drain();
}

std::string TraceBackend::RefusalReason() const
{
    std::string reason = inner_.RefusalReason();
    if (!reason.empty() || !queue_)
        return reason;
    // A short trace may still sit in the file's buffer: a failed write shows only when it goes out.
    queue_->Drain();
    // After Drain the writer holds no block, so this thread may use the decoder.
    decoder_.Flush();
    return decoder_.failure();
}

} // namespace orvex
