/*
 * Holds the out-of-line growth step of the reply ring, which Push calls only when every slot is
 * taken.
 */
#include "sim/ReplyQueue.h"

namespace orvex::sim {

void ReplyQueue::Grow()
{
    // Doubling keeps the capacity a power of two, so that mask_ (capacity - 1) still wraps
    // indices.
    const size_t capacity = bytes_.empty() ? InitialSlots : 2 * bytes_.size();
    std::vector<uint8_t> bytes(capacity);
    std::vector<uint64_t> due(capacity);
    for (size_t i = 0; i < size_; ++i) {
        bytes[i] = bytes_[(head_ + i) & mask_];
        due[i] = due_[(head_ + i) & mask_];
    }
    bytes_.swap(bytes);
    due_.swap(due);
    capacity_ = capacity;
    mask_ = capacity - 1;
    // The copy puts the front at index 0 and the rest after it in order, so head_ starts over at
    // 0.
    head_ = 0;
}

} // namespace orvex::sim
