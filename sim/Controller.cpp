#include "sim/Controller.h"

#include <algorithm>

#include "base/Clock.h"

namespace orvex::sim {

namespace {
constexpr size_t ReceivedKept = 1 << 20; // enough for any one command sequence
constexpr size_t QueueCompactAt = 4096;  // fetched entries dropped from the queue's front in one go
} // namespace

Controller::Controller(const BoardConfig& config, Clock& clock) : config_(config), clock_(clock) {}

void Controller::Register(uint8_t code, CommandStart start)
{
    commands_[code] = std::move(start);
}

bool Controller::ReadyForByte() const
{
    return !config_.silent && (config_.takeBytes < 0 || taken_ < config_.takeBytes);
}

void Controller::TakeByte(uint8_t byte)
{
    if (config_.silent)
        return;
    if (received_.size() >= 2 * ReceivedKept)
        received_.erase(received_.begin(), received_.end() - ReceivedKept);
    ++taken_;
    received_.push_back(byte);
    if (session_) {
        if (session_->Feed(*this, byte))
            session_.reset();
        return;
    }
    command_ = byte;
    occurrence_ = ++seen_[byte];
    replyIndex_ = 0;
    if (commands_[byte])
        session_ = commands_[byte](*this);
}

bool Controller::HasByte()
{
    return queueHead_ < queue_.size() && queue_[queueHead_].dueTick <= clock_.Ticks();
}

uint8_t Controller::PeekByte()
{
    return queueHead_ < queue_.size() ? queue_[queueHead_].byte : 0xFF;
}

void Controller::PopByte()
{
    if (queueHead_ >= queue_.size())
        return;
    if (++queueHead_ == queue_.size()) {
        queue_.clear();
        queueHead_ = 0;
    } else if (queueHead_ >= QueueCompactAt) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
    }
}

void Controller::Reset()
{
    queue_.clear();
    queueHead_ = 0;
    replyIndex_ = 0;
    if (session_ && session_->ContinueAfterReset(*this))
        return;
    session_.reset();
    command_ = 0;
}

void Controller::Reply(uint8_t byte)
{
    ReplyAfter(0, byte);
}

void Controller::ReplyAfter(uint64_t micros, uint8_t byte)
{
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
    const uint64_t now = clock_.Ticks();
    const uint64_t after = queueHead_ == queue_.size() ? now : std::max(now, queue_.back().dueTick);
    queue_.push_back({after + MicrosToTicks(micros), byte});
}

uint64_t Controller::MicrosToTicks(uint64_t micros)
{
    // The virtual clock counts microseconds; a real one counts whatever its frequency says.
    const uint64_t frequency = clock_.TickFrequency();
    if (micros == 0 || frequency == 0)
        return 0;
    return micros * frequency / 1000000;
}

} // namespace orvex::sim
