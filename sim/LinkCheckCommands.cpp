#include "sim/LinkCheckCommands.h"

#include "link/CommandCodes.h"
#include "sim/Controller.h"

namespace orvex::sim {

namespace {
// A 16-bit count, low byte first, answered with count bytes 0, 1, 2, ... (low 8 bits).
class CountSession final : public CommandSession {
public:
    bool Feed(Controller& c, uint8_t byte) override
    {
        if (got_++ == 0) {
            count_ = byte;
            return false;
        }
        count_ |= static_cast<unsigned>(byte) << 8;
        for (unsigned i = 0; i < count_; ++i)
            c.Reply(static_cast<uint8_t>(i));
        return true;
    }

private:
    int got_ = 0;
    unsigned count_ = 0;
};

// Every byte echoed at once; CmdNop ends the mode and is answered with one byte.
class EchoSession final : public CommandSession {
public:
    bool Feed(Controller& c, uint8_t byte) override
    {
        if (byte == CmdNop) {
            c.Reply(0);
            return true;
        }
        const bool wrong = echoed_++ == c.config().echoWrongAt;
        c.Reply(wrong ? static_cast<uint8_t>(byte + 1) : byte);
        return false;
    }

private:
    int echoed_ = 0;
};
} // namespace

void RegisterLinkCheckCommands(Controller& controller)
{
    controller.Register(CmdCountPattern, [](Controller&) { return std::make_unique<CountSession>(); });
    controller.Register(CmdEcho, [](Controller&) { return std::make_unique<EchoSession>(); });
}

} // namespace orvex::sim
