// The controller's reply bytes in order, each with the tick from which the host may fetch it.
// A ring that doubles when full: a long reply (a whole memory bank) and a steady exchange both
// run without moving the bytes already queued. The host polls the front's due tick on every
// status read, so it is kept at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvex::sim {

class ReplyQueue {
public:
    static constexpr uint64_t NeverDue = std::numeric_limits<uint64_t>::max();

    bool Empty() const { return size_ == 0; }
    // The tick the front byte is due at; NeverDue when the queue is empty.
    uint64_t FrontDue() const { return frontDue_; }
    // Only when not empty.
    uint8_t Front() const { return slots_[head_].byte; }
    uint64_t BackDue() const { return slots_[(head_ + size_ - 1) & Mask()].dueTick; }

    void Push(uint64_t dueTick, uint8_t byte)
    {
        if (size_ == slots_.size())
            Grow();
        slots_[(head_ + size_) & Mask()] = {dueTick, byte};
        if (size_++ == 0)
            frontDue_ = dueTick;
    }

    // Only when not empty.
    void Pop()
    {
        head_ = (head_ + 1) & Mask();
        frontDue_ = --size_ == 0 ? NeverDue : slots_[head_].dueTick;
    }

    void Clear()
    {
        head_ = 0;
        size_ = 0;
        frontDue_ = NeverDue;
    }

private:
    static constexpr size_t InitialSlots = 64;

    struct Slot {
        uint64_t dueTick;
        uint8_t byte;
    };

    size_t Mask() const { return slots_.size() - 1; }

    // Unrolls the ring into twice the room, front first.
    void Grow()
    {
        std::vector<Slot> bigger(slots_.empty() ? InitialSlots : 2 * slots_.size());
        for (size_t i = 0; i < size_; ++i)
            bigger[i] = slots_[(head_ + i) & Mask()];
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<Slot> slots_; // a power of two in size, or empty
    size_t head_ = 0;
    size_t size_ = 0;
    uint64_t frontDue_ = NeverDue;
};

} // namespace orvex::sim
