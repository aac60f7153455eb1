// The controller's reply bytes in order, each with the tick from which the host may fetch it.
// A ring that doubles when full: a long reply (a whole memory bank) and a steady exchange both
// run without moving the bytes already queued. Bytes and due ticks lie in separate rings, which
// keeps a whole memory bank's reply half the size. The host polls the front's due tick on every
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
    uint8_t Front() const { return bytes_[head_]; }
    uint64_t BackDue() const { return due_[(head_ + size_ - 1) & Mask()]; }

    void Push(uint64_t dueTick, uint8_t byte)
    {
        if (size_ == bytes_.size())
            Grow();
        const size_t at = (head_ + size_) & Mask();
        bytes_[at] = byte;
        due_[at] = dueTick;
        if (size_++ == 0)
            frontDue_ = dueTick;
    }

    // Only when not empty.
    void Pop()
    {
        head_ = (head_ + 1) & Mask();
        frontDue_ = --size_ == 0 ? NeverDue : due_[head_];
    }

    void Clear()
    {
        head_ = 0;
        size_ = 0;
        frontDue_ = NeverDue;
    }

private:
    static constexpr size_t InitialSlots = 64;

    size_t Mask() const { return bytes_.size() - 1; }

    // Unrolls the rings into twice the room, front first.
    void Grow()
    {
        const size_t capacity = bytes_.empty() ? InitialSlots : 2 * bytes_.size();
        std::vector<uint8_t> bytes(capacity);
        std::vector<uint64_t> due(capacity);
        for (size_t i = 0; i < size_; ++i) {
            bytes[i] = bytes_[(head_ + i) & Mask()];
            due[i] = due_[(head_ + i) & Mask()];
        }
        bytes_.swap(bytes);
        due_.swap(due);
        head_ = 0;
    }

    // The same size, a power of two, or empty.
    std::vector<uint8_t> bytes_;
    std::vector<uint64_t> due_;
    size_t head_ = 0;
    size_t size_ = 0;
    uint64_t frontDue_ = NeverDue;
};

} // namespace orvex::sim
