#include "port/trace/AccessTap.h"

#include "port/PortRegisters.h"
#include "port/trace/AccessQueue.h"

namespace orvex {

AccessTap::AccessTap(Clock& clock) : clock_(clock), tickCount_(clock.TickCount()) {}

void AccessTap::NoteInto(AccessQueue* queue)
{
    queue_ = queue;
    lastTicks_ = Ticks();
    lastKey_ = NoKey;
}

// A step too long for one record and a full block are rare and go out of line by tail calls,
// so that Note needs no frame of its own.
[[gnu::always_inline]] inline void AccessTap::Enqueue(uint64_t ticks, uint32_t key)
{
    const uint64_t step = ticks - lastTicks_;
    lastTicks_ = ticks;
    if (step >> PortAccess::StepBits)
        return EnqueueLong(step, key);
    queue_->Append(PortAccess::Of(step, key));
}

void AccessTap::EnqueueLong(uint64_t step, uint32_t key)
{
    queue_->Append(PortAccess::Elapsed(step));
    queue_->Append(PortAccess::Of(0, key));
}

void AccessTap::Note(uint32_t key)
{
    if (!queue_)
        return;
    // NoKey after an EPP cycle: the mask is all ones there.
    lastKey_ = key | (0u - eppData_[key >> 16]);
    if (!tickCount_)
        return Put(key);
    Enqueue(*tickCount_, key);
}

void AccessTap::Put(uint32_t key)
{
    Enqueue(Ticks(), key);
}

void AccessTap::SetBases(const std::array<uint16_t, 9>& bases)
{
    eppData_.fill(0);
    for (uint16_t base : bases)
        if (base != 0)
            eppData_[static_cast<uint16_t>(base + RegEppData)] = 1;
    lastKey_ = NoKey;
}

} // namespace orvex
