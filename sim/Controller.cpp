#include "sim/Controller.h"

#include <algorithm>

#include "base/Clock.h"

namespace orvex::sim {

namespace {
constexpr size_t ReceivedKept = 1 << 20; // enough for any one command sequence
constexpr size_t ReceivedFirst = 1 << 12; // the room it gets first, then doubles
} // namespace

Controller::Controller(const BoardConfig& config, Clock& clock)
    : config_(config), clock_(clock), virtualClock_(dynamic_cast<VirtualClock*>(&clock))
{
}

void Controller::Register(uint8_t code, CommandStart start)
{
    commands_[code] = std::move(start);
}

void Controller::TakeByte(uint8_t byte)
{
    if (runLeft_ != 0 || received_.size() == received_.capacity())
        return TakeByteAfterChores(byte);
    // A byte moves PE only under a byte limit; a reset moves the lines itself.
    if (config_.takeBytes >= 0)
        ++lineState_;
    ++taken_;
    received_.push_back(byte);
    if (!session_)
        return StartCommand(byte);
    FeedSession(byte);
}

void Controller::FeedSession(uint8_t byte)
{
    if (session_->Feed(*this, byte))
        session_ = nullptr;
}

void Controller::TakeByteAfterChores(uint8_t byte)
{
    FinishRun();
    // Trimmed only when full, so that keeping the wire costs the push alone.
    if (received_.size() == received_.capacity()) {
        if (received_.size() >= 2 * ReceivedKept)
            received_.erase(received_.begin(), received_.end() - ReceivedKept);
        else
            received_.reserve(std::max<size_t>(ReceivedFirst, 2 * received_.capacity()));
    }
    TakeByte(byte);
}

void Controller::StartCommand(uint8_t code)
{
    command_ = code;
    occurrence_ = ++seen_[code];
    replyIndex_ = 0;
    if (commands_[code])
        session_ = commands_[code](*this);
}

void Controller::Reset()
{
    queue_.Clear();
    runLeft_ = 0;
    runAt_ = runEnd_ = 0;
    ++lineState_;
    replyIndex_ = 0;
    if (session_ && session_->ContinueAfterReset(*this))
        return;
    session_ = nullptr;
    command_ = 0;
}

void Controller::ReplyAfter(uint64_t micros, uint8_t byte)
{
    FinishRun();
    const int index = replyIndex_++;
    for (const ReplyFault& f : config_.replyFaults) {
        if (f.command >= 0 && f.command != command_)
            continue;
        if (f.occurrence != 0 && f.occurrence != occurrence_)
            continue;
        if (f.cutAfter >= 0 && index >= f.cutAfter)
            return;
        if (f.corruptAt == index)
            byte = f.corruptValue;
    }
    queue_.Push(queue_.DueBehind(Now()) + MicrosToTicks(micros), byte);
}

void Controller::ReplyWithRun(ReplyRun& run, uint32_t count)
{
    if (!config_.replyFaults.empty()) {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t byte;
            run.Next(&byte, 1);
            ReplyAfter(0, byte);
        }
        return;
    }
    if (count == 0)
        return;
    FinishRun();
    // Each byte is due when Reply would have made it due.
    runDue_ = queue_.BackDue();
    run_ = &run;
    runLeft_ = count;
    runAt_ = runEnd_ = 0;
    replyIndex_ += static_cast<int>(count);
    if (queue_.Empty())
        queue_.Push(runDue_, NextOfRun());
}

void Controller::QueueRestOfRun()
{
    while (runLeft_ != 0)
        queue_.Push(runDue_, NextOfRun());
}

void Controller::TakeChunkOfRun()
{
    runAt_ = 0;
    runEnd_ = std::min(runLeft_, RunChunk);
    run_->Next(runChunk_.data(), runEnd_);
}

uint64_t Controller::MicrosToTicks(uint64_t micros)
{
    // The virtual clock counts microseconds; a real one counts whatever its frequency says.
    if (micros == 0)
        return 0;
    if (virtualClock_)
        return micros;
    const uint64_t frequency = clock_.TickFrequency();
    return micros * frequency / 1000000;
}

} // namespace orvex::sim
