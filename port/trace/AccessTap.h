// The run's side of the port trace: it is shown each register access and notes, with its time,
// each one that may change a line, for the trace's writer (see AccessQueue). The trace shows it
// the accesses of the backend behind it, unless that backend shows them itself (see
// PortIo::ShowAccessesTo), which spares the trace's own call on every access.
#pragma once

#include <array>
#include <cstdint>

#include "base/Clock.h"
#include "port/trace/PortAccess.h"

namespace orvex {

class AccessQueue;

class AccessTap {
public:
    AccessTap(const AccessTap&) = delete;
    AccessTap& operator=(const AccessTap&) = delete;

    void SawRead(uint16_t address, uint8_t value) { Saw(PortAccess::Key(address, value, PortAccess::Read)); }
    void SawWrite(uint16_t address, uint8_t value) { Saw(PortAccess::Key(address, value, PortAccess::Write)); }

protected:
    explicit AccessTap(Clock& clock);
    ~AccessTap() = default;

    // Notes into queue from now on, time 0 being now; null stops noting.
    void NoteInto(AccessQueue* queue);
    bool noting() const { return queue_ != nullptr; }
    Clock& clock() const { return clock_; }
    // Hands a record over as it is, timed now: the port list, the end. Out of line, as Note's
    // way with a clock that must be asked.
    [[gnu::noinline]] void Put(uint32_t key);
    // Learns which addresses are EPP data registers.
    void SetBases(const std::array<uint16_t, 9>& bases);
    // The next access is noted even if it repeats the one before.
    void Forget() { lastKey_ = NoKey; }

private:
    static constexpr uint32_t NoKey = ~0u;

    // An access that repeats the one before changes no line (polling the status does little
    // else), unless it is an EPP cycle, which pulses the strobes each time.
    void Saw(uint32_t key)
    {
        if (key != lastKey_)
            Note(key);
    }
    void Note(uint32_t key);
    void Enqueue(uint64_t ticks, uint32_t key);
    [[gnu::noinline]] void EnqueueLong(uint64_t step, uint32_t key);
    uint64_t Ticks() const { return tickCount_ ? *tickCount_ : clock_.Ticks(); }

    Clock& clock_;
    const uint64_t* tickCount_; // the clock's count, when it can be read without a call
    AccessQueue* queue_ = nullptr;
    uint64_t lastTicks_ = 0;   // the clock at the access handed over last
    uint32_t lastKey_ = NoKey; // the access before, unless it may not repeat
    std::array<uint8_t, 65536> eppData_{}; // 1 at each EPP data register
};

} // namespace orvex
