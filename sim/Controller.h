// The controller behind the virtual port, at byte level: it takes the host's bytes, runs
// commands and queues its replies. Features add commands with Register() from files of
// their own; see Board.cpp for where they are assembled.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/BoardConfig.h"
#include "sim/ReplyQueue.h"
#include "sim/VirtualClock.h"

namespace orvex::sim {

class Controller;

// A command in progress: it gets every byte the host sends until it says it is done.
class CommandSession {
public:
    virtual ~CommandSession() = default;
    // Returns true when the command is complete; the next byte is then a command code.
    virtual bool Feed(Controller& c, uint8_t byte) = 0;
    // The reset pulse came mid-command, after the reply queue was dropped: true keeps this
    // session for the bytes that follow (the boot loader between update blocks); by default
    // the command ends.
    virtual bool ContinueAfterReset(Controller&) { return false; }
};

// Called when the command code arrives. May reply at once; returns the session that takes the
// following bytes, or nullptr when the command has no argument bytes. The session belongs to
// the registered start, which makes it ready again for each use: one command is in progress at
// a time, and starting one allocates nothing.
using CommandStart = std::function<CommandSession*(Controller& c)>;

// A run of reply bytes that a command answers with at once, such as a counting pattern or a
// memory bank. The controller takes its bytes a few at a time, as the host fetches them, so
// that a long reply is never held whole. Owned by the command that replies with it.
class ReplyRun {
public:
    virtual ~ReplyRun() = default;
    // The run's next count bytes, into bytes.
    virtual void Next(uint8_t* bytes, size_t count) = 0;
};

class Controller {
public:
    Controller(const BoardConfig& config, Clock& clock);

    void Register(uint8_t code, CommandStart start);

    // Host side, used by the port model on every status read, so kept inline. The config is
    // read live: callers may change its faults between accesses.
    bool ReadyForByte() const // the PE line: the controller takes a byte
    {
        return !config_.silent && (config_.takeBytes < 0 || taken_ < config_.takeBytes);
    }
    void TakeByte(uint8_t byte); // one byte from the host; only when ReadyForByte
    bool HasByte() // the INTR line: a reply byte is due now (NeverDue lies beyond every tick)
    {
        return queue_.FrontDue() <= Now();
    }
    // The tick the next reply byte falls due at; ReplyQueue::NeverDue when none is queued.
    uint64_t ReplyDue() const { return queue_.FrontDue(); }
    // Moves on with everything that can change the PE line: a byte taken under a byte limit, a
    // reset, the config handed out for writing. The port model keeps its status lines until it
    // moves; INTR it reads live from ReplyDue.
    uint64_t lineState() const { return lineState_; }
    // The host fetches the byte HasByte announced; only after HasByte said yes, so the queue
    // is known not to be empty.
    uint8_t FetchByte()
    {
        const uint8_t byte = queue_.Front();
        // A run's bytes are all due at once: the next one takes the place of the one fetched.
        if (runLeft_ != 0 && queue_.HoldsOne()) {
            if (runAt_ == runEnd_)
                return FetchWithNewChunk(byte);
            queue_.ReplaceFront(NextOfRun());
            return byte;
        }
        queue_.Pop();
        return byte;
    }
    void Reset(); // the reset pulse: drop the command and the queue

    // Command side.
    void Reply(uint8_t byte) // queued now
    {
        // Without faults to apply, skip the rules.
        if (!config_.replyFaults.empty()) {
            ReplyAfter(0, byte);
            return;
        }
        FinishRun();
        ++replyIndex_;
        // Due with the byte before it, or at once: due ticks are only compared with the time,
        // so one already past stands for now.
        queue_.Push(queue_.BackDue(), byte);
    }
    void ReplyAfter(uint64_t micros, uint8_t byte); // queued, due that long after the last queued byte
    // count bytes of run, all due now as if queued one by one with Reply. run must outlive
    // them: the bytes are taken from it as the host fetches them, or all at once when faults
    // are to be applied or the next command byte arrives first.
    void ReplyWithRun(ReplyRun& run, uint32_t count);
    // Callers change faults through the config between accesses: handing it out for writing
    // counts as a change of the lines (see lineState). Commands that only read it do so through
    // the const one (std::as_const), which leaves the port's status lines cached.
    BoardConfig& config()
    {
        ++lineState_;
        return config_;
    }
    const BoardConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    uint8_t currentCommand() const { return command_; }
    // How often the current command code has been received since start (1 = first time).
    int commandOccurrence() const { return occurrence_; }
    // Bytes the host sent since power-on, in order (at least the last million): the tests
    // read the wire from here.
    const std::vector<uint8_t>& received() const { return received_; }

private:
    // The virtual clock is read without a virtual call: the host polls it through every status read.
    uint64_t Now() { return virtualClock_ ? virtualClock_->Ticks() : clock_.Ticks(); }
    uint64_t MicrosToTicks(uint64_t micros);
    uint8_t NextOfRun()
    {
        if (runAt_ == runEnd_)
            TakeChunkOfRun();
        --runLeft_;
        return runChunk_[runAt_++];
    }
    void TakeChunkOfRun();
    // Queues what is left of the run: the replies that follow go behind it, and the command
    // that follows cannot change what it still had to send. Checked on every reply and before
    // every byte taken, so only the check is inline.
    void FinishRun()
    {
        if (runLeft_ != 0)
            QueueRestOfRun();
    }
    // Out of line, as FinishRun runs on every reply and a run only on long replies.
    void QueueRestOfRun();
    // FetchByte once the chunk is used up. Out of line, so that fetching a byte needs no frame.
    [[gnu::noinline]] uint8_t FetchWithNewChunk(uint8_t byte)
    {
        queue_.ReplaceFront(NextOfRun());
        return byte;
    }
    // TakeByte's ways on, out of line so that taking a byte needs no frame: a new command, a
    // byte for the command in progress, and the chores seldom due before a byte is taken (the
    // rest of a run to queue, room to keep the byte), after which it is taken as usual.
    [[gnu::noinline]] void StartCommand(uint8_t code);
    [[gnu::noinline]] void FeedSession(uint8_t byte);
    [[gnu::noinline]] void TakeByteAfterChores(uint8_t byte);

    BoardConfig config_;
    Clock& clock_;
    VirtualClock* virtualClock_; // clock_ when it is a virtual clock, else null
    std::array<CommandStart, 256> commands_{};
    CommandSession* session_ = nullptr;
    ReplyQueue queue_;
    // The run being replied: its bytes not yet queued, all due at runDue_. At least one byte
    // of the queue is waiting while any are left, so the queue's front tells the lines.
    ReplyRun* run_ = nullptr;
    uint32_t runLeft_ = 0;
    // The run's bytes taken from it ahead of the queue, [runAt_, runEnd_) still to queue:
    // one call to the run serves a chunk of fetches. Counted in runLeft_.
    static constexpr uint32_t RunChunk = 64;
    std::array<uint8_t, RunChunk> runChunk_{};
    uint32_t runAt_ = 0;
    uint32_t runEnd_ = 0;
    uint64_t runDue_ = 0;
    std::vector<uint8_t> received_;
    std::array<int, 256> seen_{};
    uint8_t command_ = 0;
    int occurrence_ = 0;
    long taken_ = 0;     // bytes taken since power-on, for config.takeBytes
    int replyIndex_ = 0; // bytes replied to the current command, for the reply faults
    uint64_t lineState_ = 0;
};

} // namespace orvex::sim
