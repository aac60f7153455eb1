/*
 * Binds the test-core command codes to one shared TestCoreLogic. The core block session collects a
 * block, hands it to the logic, and then replies with the checksum. The register commands and the
 * pull-up command call the logic directly. The memory read is answered by a reusable MemoryRun
 * that streams bytes from the logic. The block session and the memory run are each created once
 * and reused across commands, so each one resets its own state when a command starts.
 */
#include "sim/TestCoreCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "link/CommandCodes.h"
#include "sim/ArgumentSession.h"
#include "sim/Controller.h"
#include "sim/TestCoreLogic.h"

namespace orvex::sim {

namespace {
using Logic = std::shared_ptr<TestCoreLogic>;

constexpr size_t CoreBlockSize = 5120;

// CmdWriteBlock: 5120 data bytes and a trailing byte, answered with the sum of the data modulo 256.
class CoreBlockSession final : public CommandSession {
public:
    // Reserving the whole block up front means collecting the bytes never reallocates during a
    // command.
    explicit CoreBlockSession(Logic logic) : logic_(std::move(logic)) { block_.reserve(CoreBlockSize); }

    // The session is shared across commands, so every start must clear the previous block and its
    // sum.
    CommandSession* Start()
    {
        block_.clear();
        sum_ = 0;
        return this;
    }

    bool Feed(Controller& c, uint8_t byte) override
    {
        // Data bytes fill the block first. The byte after the 5120th is the trailing byte: it is
        // not stored or checked, and it only triggers the load and the reply.
        if (block_.size() < CoreBlockSize) {
            block_.push_back(byte);
            sum_ = static_cast<uint8_t>(sum_ + byte);
            return false;
        }
        // The logic sees the block before the reply goes out, so the next command already finds
        // the new core running.
        logic_->Load(block_.data(), block_.size());
        c.Reply(sum_);
        return true;
    }

private:
    Logic logic_;
    std::vector<uint8_t> block_;
    uint8_t sum_ = 0;
};

// CmdReadMemory's reply: count bytes of memory, then 0xFF plus their sum.
class MemoryRun final : public ReplyRun {
public:
    explicit MemoryRun(TestCoreLogic& logic) : logic_(logic) {}

    // Must run before each reply, since the run is reused and keeps its count and checksum between
    // commands.
    void Restart(unsigned count)
    {
        left_ = count;
        checksum_ = 0xFF;
    }

    // The sum is asked for once, after the memory.
    void Next(uint8_t* bytes, size_t count) override
    {
        // Next may be asked for the reply in several pieces. Only the memory still owed goes to
        // the logic, and left_ carries the rest over to the next call.
        const size_t memory = std::min<size_t>(count, left_);
        logic_.ReadMemory(bytes, memory);
        for (size_t i = 0; i < memory; ++i)
            checksum_ = static_cast<uint8_t>(checksum_ + bytes[i]);
        left_ -= static_cast<unsigned>(memory);
        // Once the memory is used up, every remaining byte requested is the checksum. For count 3
        // with memory bytes 1, 2 and 3, the checksum is 0xFF + 6 = 0x05 modulo 256.
        std::fill(bytes + memory, bytes + count, checksum_);
    }

private:
    TestCoreLogic& logic_;
    unsigned left_ = 0;
    uint8_t checksum_ = 0xFF;
};

// CmdLargeRam: the firmware takes the larger memory as its RAM size.
void UpdateMemorySize(Controller& c, const uint8_t* args)
{
    // Any difference from LargeRamArguments is refused with 0xFF, and the RAM size is left alone.
    if (!std::equal(LargeRamArguments.begin(), LargeRamArguments.end(), args)) {
        c.Reply(0xFF);
        return;
    }
    c.config().identity.ramSizeKb = 512;
    c.Reply(0x00);
}
} // namespace

// The registered starts own the logic and the sessions, which keep what they need of it.
void RegisterTestCoreCommands(Controller& controller)
{
    const Logic logic = std::make_shared<TestCoreLogic>(controller.config());

    const auto block = std::make_shared<CoreBlockSession>(logic);
    controller.Register(CmdWriteBlock, [block](Controller&) { return block->Start(); });
    // The low-register codes are consecutive: register reg takes base code + reg, from 0 up to
    // LowRegisters - 1.
    for (uint8_t reg = 0; reg < LowRegisters; ++reg) {
        controller.Register(CmdWriteLowRegister + reg, TakeArguments(1, [logic, reg](Controller& c, const uint8_t* a) {
                                logic->WriteRegister(reg, a[0]);
                                c.Reply(0x00);
                            }));
        controller.Register(CmdReadLowRegister + reg, [logic, reg](Controller& c) -> CommandSession* {
            c.Reply(logic->ReadRegister(reg));
            return nullptr;
        });
    }
    controller.Register(CmdWriteRegister, TakeArguments(2, [logic](Controller& c, const uint8_t* a) {
                            logic->WriteRegister(a[0], a[1]);
                            c.Reply(0x00);
                        }));
    controller.Register(CmdReadRegister, TakeArguments(1, [logic](Controller& c, const uint8_t* a) {
                            c.Reply(logic->ReadRegister(a[0]));
                        }));
    // Selector, 16-bit count. Only RamTestCore answers.
    const auto memory = std::make_shared<MemoryRun>(*logic);
    controller.Register(CmdReadMemory, TakeArguments(3, [logic, memory](Controller& c, const uint8_t* a) {
                            // With any other core the command gets no reply at all. The selector
                            // a[0] is not read.
                            if (logic->core() != LoadedCore::Ram)
                                return;
                            // The count comes low byte first, so a[1] = 0x00 and a[2] = 0x02 give
                            // 512. The reply is one byte longer, for the checksum.
                            const unsigned count = a[1] | a[2] << 8;
                            memory->Restart(count);
                            c.ReplyWithRun(*memory, count + 1);
                        }));
    controller.Register(CmdSetPullup, TakeArguments(1, [logic](Controller& c, const uint8_t* a) {
                            logic->SetPullup(a[0] != 0);
                            c.Reply(0x00);
                        }));
    controller.Register(CmdLargeRam, TakeArguments(LargeRamArguments.size(), UpdateMemorySize));
}

} // namespace orvex::sim
