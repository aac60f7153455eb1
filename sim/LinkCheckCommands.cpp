/*
 * Registers two link-check commands, each backed by one shared session that Start resets for every
 * use. The count command reads a 16-bit length and replies with a counting ReplyRun that the
 * session owns, so the run outlives the bytes the controller takes from it. The echo command
 * replies to each byte at once until CmdNop.
 */
#include "sim/LinkCheckCommands.h"

#include <memory>
#include <utility>

#include "link/CommandCodes.h"
#include "sim/Controller.h"

namespace orvex::sim {

namespace {
// The low 8 bits of 0, 1, 2, ...
class CountingRun final : public ReplyRun {
public:
    void Restart() { next_ = 0; }
    void Next(uint8_t* bytes, size_t count) override
    {
        // next_ keeps counting across calls, so the chunks the controller takes form one sequence.
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(next_++);
    }

private:
    unsigned next_ = 0;
};

// A 16-bit count, low byte first, answered with count bytes 0, 1, 2, ... (low 8 bits).
class CountSession final : public CommandSession {
public:
    CommandSession* Start()
    {
        got_ = 0;
        return this;
    }

    bool Feed(Controller& c, uint8_t byte) override
    {
        // The low byte comes first. For example, 0x2C then 0x01 gives 300 bytes: 0 to 255, then 0
        // to 43.
        if (got_++ == 0) {
            count_ = byte;
            return false;
        }
        count_ |= static_cast<unsigned>(byte) << 8;
        // Restarts the run so that each reply begins at 0.
        run_.Restart();
        c.ReplyWithRun(run_, count_);
        return true;
    }

private:
    int got_ = 0;
    unsigned count_ = 0;
    CountingRun run_;
};

// Every byte echoed at once; CmdNop ends the mode and is answered with one byte.
class EchoSession final : public CommandSession {
public:
    CommandSession* Start()
    {
        echoed_ = 0;
        return this;
    }

    bool Feed(Controller& c, uint8_t byte) override
    {
        // CmdNop therefore can never be echoed itself.
        if (byte == CmdNop) {
            c.Reply(0);
            return true;
        }
        // echoWrongAt is a zero-based index: with 2, the third echo is the byte plus one, and 0xFF
        // wraps to 0. Start resets the count for each echo mode.
        const bool wrong = echoed_++ == std::as_const(c).config().echoWrongAt;
        c.Reply(wrong ? static_cast<uint8_t>(byte + 1) : byte);
        return false;
    }

private:
    int echoed_ = 0;
};
} // namespace

void RegisterLinkCheckCommands(Controller& controller)
{
    const auto count = std::make_shared<CountSession>();
    controller.Register(CmdCountPattern, [count](Controller&) { return count->Start(); });
    const auto echo = std::make_shared<EchoSession>();
    controller.Register(CmdEcho, [echo](Controller&) { return echo->Start(); });
}

} // namespace orvex::sim
