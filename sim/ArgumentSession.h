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

inline std::unique_ptr<CommandSession> TakeArguments(size_t count, ArgumentSession::Done done)
{
    return std::make_unique<ArgumentSession>(count, std::move(done));
}

} // namespace orvex::sim
