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

namespace orvex {

// One access in 8 bytes, to keep the run's stores few: the ticks since the access before in
// the high half, and the address, the value and the kind in the low half, which is also what
// tells a repeated access (see key). A step too long for its half goes first on its own.
class PortAccess {
public:
    enum Kind : uint8_t {
        Read,
        Write,
        Base,   // the port list changed: entry value is now at address
        Close,  // the port is closed: settle the lines and write out the file
        Elapse, // only time passes
    };
    static constexpr int StepBits = 32; // 4 s of nanoseconds

    static uint32_t Key(uint16_t address, uint8_t value, Kind kind)
    {
        return static_cast<uint32_t>(address) << 16 | static_cast<uint32_t>(value) << 8 | kind;
    }
    static PortAccess Of(uint64_t step, uint32_t key) { return PortAccess{step << 32 | key}; }
    static PortAccess Elapsed(uint64_t step) { return PortAccess{step << 8 | Elapse}; }

    Kind kind() const { return static_cast<Kind>(bits & 0xFF); }
    uint64_t step() const { return kind() == Elapse ? bits >> 8 : bits >> 32; }
    uint16_t address() const { return static_cast<uint16_t>(bits >> 16); }
    uint8_t value() const { return static_cast<uint8_t>(bits >> 8); }

    uint64_t bits;
};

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
        // Through a local: the store could alias used_ for all the compiler knows.
        const size_t at = used_;
        current_[at] = access;
        used_ = at + 1;
        if (at + 1 == BlockSize)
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

    // Queues the current block and takes a free one, waiting for the writer if there is none.
    void Hand();
    void Run();

    Consumer consume_;
    std::vector<std::vector<PortAccess>> storage_;
    PortAccess* current_ = nullptr;
    size_t used_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Full> full_;
    std::vector<PortAccess*> free_;
    bool writing_ = false; // the writer holds a block
    bool stop_ = false;
    std::thread writer_;
};

} // namespace orvex
