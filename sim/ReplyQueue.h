// The controller's reply bytes in order, each with the tick from which the host may fetch it.
// A ring that doubles when full: a long reply (a whole memory bank) and a steady exchange both
// run without moving the bytes already queued. Bytes and due ticks lie in separate rings, which
// keeps a whole memory bank's reply half the size. The host polls the front's due tick on every
// status read and each reply is queued behind the back's, so both are kept at hand, as is the
// ring's index mask.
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
    bool HoldsOne() const { return size_ == 1; }
    // The tick the front byte is due at; NeverDue when the queue is empty.
    uint64_t FrontDue() const { return frontDue_; }
    // Only when not empty.
    uint8_t Front() const { return bytes_[head_]; }
    // The tick the last byte queued falls due at; 0 after Clear. Once the queue is empty it
    // has passed: bytes are fetched only when due, and Clear forgets the rest.
    uint64_t BackDue() const { return backDue_; }
    // The earliest a byte queued at now may fall due: now, or when the last one queued does.
    uint64_t DueBehind(uint64_t now) const { return now > backDue_ ? now : backDue_; }

    void Push(uint64_t dueTick, uint8_t byte)
    {
        if (size_ == capacity_)
            Grow();
        const size_t at = (head_ + size_) & mask_;
        bytes_[at] = byte;
        due_[at] = dueTick;
        backDue_ = dueTick;
        if (size_++ == 0)
            frontDue_ = dueTick;
    }

    // Only when not empty: the front byte gives way to the next one, due at the same tick.
    void ReplaceFront(uint8_t byte) { bytes_[head_] = byte; }

    // Only when not empty.
    void Pop()
    {
        head_ = (head_ + 1) & mask_;
        frontDue_ = --size_ == 0 ? NeverDue : due_[head_];
    }

    void Clear()
    {
        head_ = 0;
        size_ = 0;
        frontDue_ = NeverDue;
        backDue_ = 0;
    }

private:
    static constexpr size_t InitialSlots = 64;

    // Unrolls the rings into twice the room, front first. Out of line: it runs rarely, and
    // inlined it would weigh down Push on every reply.
    void Grow();

    // The same size, a power of two, or empty.
    std::vector<uint8_t> bytes_;
    std::vector<uint64_t> due_;
    size_t capacity_ = 0; // the rings' size
    size_t mask_ = 0;     // and that less one
    size_t head_ = 0;
    size_t size_ = 0;
    uint64_t frontDue_ = NeverDue;
    uint64_t backDue_ = 0;
};

} // namespace orvex::sim
