// Register accesses handed from the run's thread to one writer thread, in blocks. The run only
// stores a fixed-size record per access; the writer decodes, formats and writes them, so that
// the run never waits on the disk and tracing barely changes the link's timing on real
// hardware. Memory stays bounded: when the writer falls behind, the run waits for a free block.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "port/trace/PortAccess.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace orvex {

class AccessQueue {
public:
    using Consumer = std::function<void(const PortAccess* accesses, size_t count)>;

    // Starts the writer thread, which calls consume for each block, in order.
    explicit AccessQueue(Consumer consume);
    // Hands over what is left and waits for the writer to finish it.
    ~AccessQueue();
    AccessQueue(const AccessQueue&) = delete;
    AccessQueue& operator=(const AccessQueue&) = delete;

    void Append(const PortAccess& access)
    {
        // Through a local: the store could alias next_ for all the compiler knows.
        PortAccess* const at = next_;
        StoreAround(at, access);
        next_ = at + 1;
        if (at + 1 == end_)
            Hand();
    }
    // Returns once the writer has consumed everything appended so far.
    void Drain();

private:
    static constexpr size_t BlockSize = 32768;
    static constexpr size_t BlockCount = 4;

    struct Full {
        PortAccess* block;
        size_t count;
    };

    // A record goes to memory past the caches where the processor can: only the writer reads
    // it, on the other core, and the run's own working set stays cached however much the
    // writer moves beside it.
    static void StoreAround(PortAccess* at, const PortAccess& access)
    {
#if defined(__x86_64__) || defined(_M_X64)
        _mm_stream_si64(reinterpret_cast<long long*>(&at->bits), static_cast<long long>(access.bits));
#else
        *at = access;
#endif
    }
    // Queues the current block and takes a free one, waiting for the writer if there is none.
    void Hand();
    // Starts filling a free block; the caller holds the lock, or the writer has not started.
    void Take();
    void Run();

    Consumer consume_;
    std::vector<std::vector<PortAccess>> storage_;
    PortAccess* current_ = nullptr; // the block being filled
    PortAccess* next_ = nullptr;    // where in it the next access goes
    PortAccess* end_ = nullptr;     // its end
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Full> full_;
    std::vector<PortAccess*> free_;
    bool writing_ = false; // the writer holds a block
    bool stop_ = false;
    std::thread writer_;
};

} // namespace orvex
