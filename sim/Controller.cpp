#include "sim/Controller.h"

#include <algorithm>

#include "base/Clock.h"

namespace orvex::sim {

namespace {
constexpr size_t ReceivedKept = 1 << 20; // enough for any one command sequence
}

Controller::Controller(const BoardConfig& config, Clock& clock) : config_(config), clock_(clock) {}

void Controller::Register(uint8_t code, CommandStart start)
{
    commands_[code] = std::move(start);
}

bool Controller::ReadyForByte() const
{
    return !config_.silent;
}

void Controller::TakeByte(uint8_t byte)
{
    if (config_.silent)
        return;
    received_.push_back(byte);
    if (received_.size() > ReceivedKept)
        received_.pop_front();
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
    return !queue_.empty() && queue_.front().dueTick <= clock_.Ticks();
}

uint8_t Controller::PeekByte()
{
    return queue_.empty() ? 0xFF : queue_.front().byte;
}

void Controller::PopByte()
{
    if (!queue_.empty())
        queue_.pop_front();
}

void Controller::Reset()
{
    session_.reset();
    queue_.clear();
    command_ = 0;
    replyIndex_ = 0;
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
    const uint64_t after = queue_.empty() ? now : std::max(now, queue_.back().dueTick);
    queue_.push_back({after + micros, byte});
}

} // namespace orvex::sim
