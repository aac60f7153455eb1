// A command with a fixed number of argument bytes: they are collected, then handed over at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "sim/Controller.h"

namespace orvex::sim {

class ArgumentSession final : public CommandSession {
public:
    static constexpr size_t MaxArguments = 8;
    using Done = std::function<void(Controller&, const uint8_t* arguments)>;

    ArgumentSession(size_t count, Done done) : count_(count), done_(std::move(done)) {}

    // Ready for the arguments of a new command.
    CommandSession* Start()
    {
        got_ = 0;
        return this;
    }

    bool Feed(Controller& c, uint8_t byte) override
    {
        bytes_[got_++] = byte;
        if (got_ < count_)
            return false;
        done_(c, bytes_);
        return true;
    }

private:
    size_t count_; // 1..MaxArguments
    size_t got_ = 0;
    uint8_t bytes_[MaxArguments] = {};
    Done done_;
};

// The start of a command that takes count argument bytes and then runs done.
inline CommandStart TakeArguments(size_t count, ArgumentSession::Done done)
{
    const auto session = std::make_shared<ArgumentSession>(count, std::move(done));
    return [session](Controller&) { return session->Start(); };
}

} // namespace orvex::sim
