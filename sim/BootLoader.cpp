/*
 * Models the boot loader's firmware update as controller commands. The open command sets the
 * unlock stage to 1, and the three unlock commands each advance it only from the stage before
 * them. The descriptor command counts as unlocked only at stage 4 and hands the bytes that follow
 * to a single reused UpdateSession. That session takes the 16 descriptor bytes, a block count and
 * then 65-byte records. It erases the board's firmware when the descriptor is accepted and
 * installs the image only when the final reply is 0. The unlock state and the session are shared
 * through the lambdas that capture them.
 */
#include "sim/BootLoader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "link/CommandCodes.h"
#include "sim/Controller.h"

namespace orvex::sim {

namespace {
constexpr uint8_t StrayByte = 0x3F;
constexpr uint8_t Refused = 0x15;           // the descriptor came without the unlock sequence
constexpr uint8_t ImageIncomplete = 0x01;   // final reply after a block that did not take
constexpr uint64_t OpenDelayUs = 20000;     // well inside the host's 100 ms pause
constexpr uint64_t DescriptorCheckUs = 2000;
constexpr uint64_t FinalCheckUs = 2000;
constexpr size_t DescriptorSize = 16;
constexpr size_t BlockSize = 64;
constexpr size_t RecordSize = BlockSize + 1;

// How far the unlock sequence has come: 1 after 3, then 2, 3, 4 after F, W, U in order.
struct UnlockState {
    // Any command out of order drops this back to 0, so the whole sequence has to start again from
    // the open command.
    int stage = 0;
};

// A negative configured value queues nothing, so a fault setting can leave a step unanswered.
void Reply(Controller& c, uint64_t afterUs, int value)
{
    if (value >= 0)
        c.ReplyAfter(afterUs, static_cast<uint8_t>(value));
}

CommandSession* Unlock(Controller& c, UnlockState& state, int from)
{
    // For example, at stage 2 the W unlock (from 2) gives 3, while the same command at stage 1
    // gives 0.
    state.stage = state.stage == from ? from + 1 : 0;
    // Sends a stray byte after whichever command code noiseAfter names. Returning nullptr ends the
    // command, because it has no argument bytes.
    if (std::as_const(c).config().bootLoader.noiseAfter == c.currentCommand())
        c.Reply(StrayByte);
    return nullptr;
}

class UpdateSession final : public CommandSession {
public:
    // Ready for a new update's descriptor.
    CommandSession* Start(bool unlocked)
    {
        // Clears all progress, so the one shared session starts each update afresh.
        unlocked_ = unlocked;
        phase_ = Phase::Descriptor;
        got_ = 0;
        blocks_ = 0;
        block_ = 0;
        image_.clear();
        lost_ = false;
        return this;
    }

    bool Feed(Controller& c, uint8_t byte) override
    {
        switch (phase_) {
        case Phase::Descriptor:
            descriptor_[got_++] = byte;
            if (got_ < DescriptorSize) {
                // A descriptorNoise of n from 1 to 15 sends a stray byte after the n-th descriptor
                // byte; 0 is handled when the command starts.
                if (std::as_const(c).config().bootLoader.descriptorNoise == static_cast<int>(got_))
                    c.Reply(StrayByte);
                return false;
            }
            return EndDescriptor(c);
        case Phase::Count:
            blocks_ = byte;
            phase_ = Phase::Blocks;
            got_ = 0;
            // A count of 0 finishes at once with an empty image.
            return blocks_ == 0 ? Finish(c) : false;
        case Phase::Blocks:
            // A failed last block: the host went on without the reset the sequence expects.
            if (block_ == blocks_)
                return Finish(c);
            return TakeBlockByte(c, byte);
        }
        return true;
    }

private:
    enum class Phase { Descriptor, Count, Blocks };

    bool EndDescriptor(Controller& c)
    {
        // A locked board always refuses. Any nonzero reply ends the command and leaves the
        // firmware as it was.
        const int reply = unlocked_ ? std::as_const(c).config().bootLoader.descriptorReply : Refused;
        Reply(c, DescriptorCheckUs, reply);
        if (reply != 0)
            return true;
        BoardIdentity& id = c.config().identity;
        id.firmwareVersion = 0;
        id.firmware.clear();
        phase_ = Phase::Count;
        return false;
    }

    bool TakeBlockByte(Controller& c, uint8_t byte)
    {
        const BootLoaderConfig& config = std::as_const(c).config().bootLoader;
        record_[got_++] = byte;
        if (got_ < RecordSize) {
            // Compares the zero-based index of the byte just taken, so noiseAt covers record bytes
            // 0 to 63.
            if (config.noisyBlock == block_ && config.noiseAt == static_cast<int>(got_ - 1))
                c.Reply(StrayByte);
            return false;
        }
        got_ = 0;
        // The first blockAcks entry for this block decides its answer; without one the block takes
        // with 0.
        const auto fault = std::find_if(config.blockAcks.begin(), config.blockAcks.end(),
                                        [&](const BlockAck& a) { return a.block == block_; });
        const int ack = fault == config.blockAcks.end() ? 0 : fault->value;
        Reply(c, config.writeTimeUs, ack);
        // block_ is advanced before the reset comes, so ContinueAfterReset, finding got_ at 0,
        // does not count the block twice.
        ++block_;
        if (ack != 0) {
            // The host resets after a block that did not take; the sequence goes on from there.
            lost_ = true;
            return false;
        }
        // Only the first BlockSize bytes of the record go into the image; the trailing byte does
        // not.
        image_.insert(image_.end(), record_.begin(), record_.begin() + BlockSize);
        return block_ == blocks_ ? Finish(c) : false;
    }

    // The reset after a failed block drops what came of the current one and waits for the next.
    bool ContinueAfterReset(Controller& c) override
    {
        // Outside the blocks phase, a reset ends the command.
        if (phase_ != Phase::Blocks)
            return false;
        // A partly received record counts as a lost block. For example, with 3 blocks, a reset 10
        // bytes into block 1 moves on to block 2.
        if (got_ != 0) {
            got_ = 0;
            ++block_;
            lost_ = true;
        }
        if (block_ < blocks_)
            return true;
        // The reply queue was already cleared by the reset, so the final reply queued here
        // survives it. Returning false ends the session.
        Finish(c);
        return false;
    }

    bool Finish(Controller& c)
    {
        const int fault = std::as_const(c).config().bootLoader.finalReply;
        // A configured finalReply overrides everything; otherwise the reply is 1 if any block was
        // lost, else 0.
        const int reply = fault != 0 ? fault : lost_ ? ImageIncomplete : 0;
        Reply(c, FinalCheckUs, reply);
        if (reply != 0)
            return true;
        BoardIdentity& id = c.config().identity;
        id.firmwareVersion = Word(DescriptorFirmwareVersion);
        const size_t codeLength = Word(DescriptorCodeLength);
        // Truncates the image but never extends it. Three blocks give 192 bytes: a code length of
        // 150 keeps 150, and a code length of 500 keeps 192.
        image_.resize(std::min(codeLength, image_.size()));
        id.firmware = std::move(image_);
        return true;
    }

    uint16_t Word(int offset) const
    {
        // Little-endian: bytes 0x34 then 0x12 give 0x1234.
        return static_cast<uint16_t>(descriptor_[offset] | descriptor_[offset + 1] << 8);
    }

    bool unlocked_ = false;
    Phase phase_ = Phase::Descriptor;
    size_t got_ = 0;
    std::array<uint8_t, DescriptorSize> descriptor_{};
    int blocks_ = 0;
    int block_ = 0;
    std::array<uint8_t, RecordSize> record_{};
    std::vector<uint8_t> image_;
    bool lost_ = false; // a block did not take: the image is incomplete
};
} // namespace

void RegisterBootLoaderCommands(Controller& controller)
{
    const auto state = std::make_shared<UnlockState>();
    controller.Register(CmdOpenUpdate, [state](Controller& c) -> CommandSession* {
        // Opening always restarts the unlock sequence, whatever came before.
        state->stage = 1;
        Reply(c, OpenDelayUs, std::as_const(c).config().bootLoader.openReply);
        return nullptr;
    });
    controller.Register(CmdUnlockF, [state](Controller& c) { return Unlock(c, *state, 1); });
    controller.Register(CmdUnlockW, [state](Controller& c) { return Unlock(c, *state, 2); });
    controller.Register(CmdUnlockU, [state](Controller& c) { return Unlock(c, *state, 3); });
    const auto update = std::make_shared<UpdateSession>();
    controller.Register(CmdUpdateDescriptor, [state, update](Controller& c) {
        const bool unlocked = state->stage == 4;
        // Cleared on every descriptor, so each update needs a fresh unlock.
        state->stage = 0;
        // A descriptorNoise of 0 puts the stray byte right after the command code.
        if (std::as_const(c).config().bootLoader.descriptorNoise == 0)
            c.Reply(StrayByte);
        return update->Start(unlocked);
    });
}

} // namespace orvex::sim
