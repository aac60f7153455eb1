/*
 * The run's thread fills one block through Append and hands it to a writer thread, which passes it
 * to the consumer and then returns it to the free list. The full and free lists and the two flags
 * are shared, guarded by mutex_. A single condition variable wakes both sides on every change.
 * With four blocks the run waits in Hand only while the writer is behind by all the others.
 */
#include "port/trace/AccessQueue.h"

namespace orvex {

AccessQueue::AccessQueue(Consumer consume) : consume_(std::move(consume)), storage_(BlockCount)
{
    for (auto& block : storage_) {
        block.resize(BlockSize);
        free_.push_back(block.data());
    }
    // No lock is needed yet, since the writer has not started; the run holds a block from the
    // start, so Append never checks for one.
    Take();
    writer_ = std::thread([this] { Run(); });
}

AccessQueue::~AccessQueue()
{
    // Drain hands over the partly filled block, which Run would otherwise never see.
    Drain();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void AccessQueue::Drain()
{
    // An empty block is not handed over, so the consumer never gets a count of 0.
    if (next_ != current_)
        Hand();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return full_.empty() && !writing_; });
}

void AccessQueue::Hand()
{
#if defined(__x86_64__) || defined(_M_X64)
    _mm_sfence(); // the records stored around the caches reach memory before the block is handed over
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    full_.push_back({current_, static_cast<size_t>(next_ - current_)});
    changed_.notify_all();
    changed_.wait(lock, [this] { return !free_.empty(); });
    Take();
}

void AccessQueue::Take()
{
    current_ = free_.back();
    free_.pop_back();
    next_ = current_;
    end_ = current_ + BlockSize;
}

void AccessQueue::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !full_.empty(); });
        // Run returns only once full_ is empty, so blocks queued before the stop are still
        // consumed.
        if (full_.empty())
            return;
        const Full next = full_.front();
        full_.pop_front();
        writing_ = true;
        // The lock is released during the consumer so the run can queue more blocks meanwhile;
        // writing_ lets Drain tell that a block has left full_ but is not yet done.
        lock.unlock();
        consume_(next.block, next.count);
        lock.lock();
        writing_ = false;
        free_.push_back(next.block);
        changed_.notify_all();
    }
}

} // namespace orvex
