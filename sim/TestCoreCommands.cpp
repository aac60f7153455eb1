#include "sim/TestCoreCommands.h"

#include <algorithm>
#include <iterator>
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
    explicit CoreBlockSession(Logic logic) : logic_(std::move(logic)) { block_.reserve(CoreBlockSize); }

    bool Feed(Controller& c, uint8_t byte) override
    {
        if (block_.size() < CoreBlockSize) {
            block_.push_back(byte);
            sum_ = static_cast<uint8_t>(sum_ + byte);
            return false;
        }
        logic_->Load(block_.data(), block_.size());
        c.Reply(sum_);
        return true;
    }

private:
    Logic logic_;
    std::vector<uint8_t> block_;
    uint8_t sum_ = 0;
};

// CmdReadMemory: selector, 16-bit count; count bytes of memory, then 0xFF plus their sum.
void SendMemory(Controller& c, TestCoreLogic& logic, const uint8_t* args)
{
    if (logic.core() != LoadedCore::Ram)
        return;
    const unsigned count = args[1] | args[2] << 8;
    uint8_t checksum = 0xFF;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t byte = logic.NextMemoryByte();
        checksum = static_cast<uint8_t>(checksum + byte);
        c.Reply(byte);
    }
    c.Reply(checksum);
}

// CmdLargeRam: the firmware takes the larger memory as its RAM size.
void UpdateMemorySize(Controller& c, const uint8_t* args)
{
    if (!std::equal(LargeRamArguments.begin(), LargeRamArguments.end(), args)) {
        c.Reply(0xFF);
        return;
    }
    c.config().identity.ramSizeKb = 512;
    c.Reply(0x00);
}
} // namespace

// The registered starts own the logic; the sessions they make, which never outlive them, only
// refer to it, so that starting a command copies no shared pointer and the argument handler
// stays small enough to need no allocation of its own.
void RegisterTestCoreCommands(Controller& controller)
{
    const Logic logic = std::make_shared<TestCoreLogic>(controller.config());

    controller.Register(CmdWriteBlock, [logic](Controller&) { return std::make_unique<CoreBlockSession>(logic); });
    for (uint8_t reg = 0; reg < LowRegisters; ++reg) {
        controller.Register(CmdWriteLowRegister + reg, [logic, reg](Controller&) {
            return TakeArguments(1, [&core = *logic, reg](Controller& c, const uint8_t* a) {
                core.WriteRegister(reg, a[0]);
                c.Reply(0x00);
            });
        });
        controller.Register(CmdReadLowRegister + reg, [logic, reg](Controller& c) {
            c.Reply(logic->ReadRegister(reg));
            return nullptr;
        });
    }
    controller.Register(CmdWriteRegister, [logic](Controller&) {
        return TakeArguments(2, [&core = *logic](Controller& c, const uint8_t* a) {
            core.WriteRegister(a[0], a[1]);
            c.Reply(0x00);
        });
    });
    controller.Register(CmdReadRegister, [logic](Controller&) {
        return TakeArguments(1, [&core = *logic](Controller& c, const uint8_t* a) { c.Reply(core.ReadRegister(a[0])); });
    });
    controller.Register(CmdReadMemory, [logic](Controller&) {
        return TakeArguments(3, [&core = *logic](Controller& c, const uint8_t* a) { SendMemory(c, core, a); });
    });
    controller.Register(CmdSetPullup, [logic](Controller&) {
        return TakeArguments(1, [&core = *logic](Controller& c, const uint8_t* a) {
            core.SetPullup(a[0] != 0);
            c.Reply(0x00);
        });
    });
    controller.Register(CmdLargeRam, [](Controller&) { return TakeArguments(LargeRamArguments.size(), UpdateMemorySize); });
}

} // namespace orvex::sim
