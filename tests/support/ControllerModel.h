// The controller's standard commands at byte level, for a ScriptedController: identity,
// serial number, CRC values, link check, block transfer, registers and serial port, with
// knobs for the faults the host must survive.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/ScriptedController.h"

namespace orvex::test {

class ControllerModel {
public:
    // The 16-byte identity record, fields little-endian.
    static std::vector<uint8_t> Identity(uint16_t boot, uint16_t firmware, uint16_t ramKb,
                                         uint32_t mcu = 16000000, uint32_t fpga = 40000000)
    {
        std::vector<uint8_t> r;
        auto put = [&r](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                r.push_back(uint8_t(v >> (8 * i)));
        };
        put(boot, 2);
        put(firmware, 2);
        put(ramKb, 2);
        put(mcu, 4);
        put(fpga, 4);
        put(0, 2);
        return r;
    }

    void Attach(ScriptedController& c)
    {
        c.onByte = [this](ScriptedController& ctl, uint8_t b) { Take(ctl, b); };
        c.onReset = [this] { state_ = State::Command; };
    }

    std::vector<uint8_t> identity = Identity(0x0105, 0x0152, 128);
    std::array<uint8_t, 16> serial{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    uint8_t serialStatus = 0;
    std::array<uint8_t, 6> crc{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    uint8_t crcStatus = 0;
    // Reply bytes delivered before the reply to a command code breaks off.
    std::map<int, int> cutAfter;

    int patternWrongAt = -1;  // index of the counting pattern byte sent wrong
    int failLinkChecks = 0;   // count patterns sent wrong from the start, one per check
    int echoWrongValue = -1;  // echo mode answers this value plus one

    int blockInterruptAfter = -1; // data byte index after which the block is refused
    int blockReply = -1;          // reply to the trailer; -1: the sum of the data bytes; -2: none
    std::vector<uint8_t> block;   // the data bytes of the last block

    uint8_t registerValue = 0x5A; // reply to register and serial-port commands
    bool ackArguments = false;    // answer every byte but the last of a register command

private:
    enum class State { Command, Arguments, Echo, Block };

    void Answer(ScriptedController& c, const std::vector<uint8_t>& bytes)
    {
        const auto cut = cutAfter.find(code_);
        const size_t n = cut == cutAfter.end() ? bytes.size() : std::min<size_t>(bytes.size(), size_t(cut->second));
        c.Reply(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    }

    void Expect(int count)
    {
        state_ = State::Arguments;
        args_.clear();
        argCount_ = count;
    }

    void Take(ScriptedController& c, uint8_t b)
    {
        switch (state_) {
        case State::Command:
            code_ = b;
            Start(c);
            return;
        case State::Arguments:
            args_.push_back(b);
            if (int(args_.size()) < argCount_) {
                if (ackArguments)
                    c.Reply(0xAA);
                return;
            }
            state_ = State::Command;
            Finish(c);
            return;
        case State::Echo:
            if (b == 0) {
                c.Reply(0);
                state_ = State::Command;
            } else {
                c.Reply(b == echoWrongValue ? uint8_t(b + 1) : b);
            }
            return;
        case State::Block:
            if (trailerNext_ || int(block.size()) == 5120) {
                state_ = State::Command;
                if (blockReply == -1) {
                    uint8_t sum = 0;
                    for (uint8_t d : block)
                        sum = uint8_t(sum + d);
                    c.Reply(sum);
                } else if (blockReply >= 0) {
                    c.Reply(uint8_t(blockReply));
                }
                return;
            }
            block.push_back(b);
            if (int(block.size()) - 1 == blockInterruptAfter) {
                c.Reply(0xEE);
                trailerNext_ = true;
            }
            return;
        }
    }

    void Start(ScriptedController& c)
    {
        std::vector<uint8_t> r;
        switch (code_) {
        case 1:
            Answer(c, identity);
            break;
        case 2:
            r.assign(serial.begin(), serial.end());
            r.push_back(serialStatus);
            Answer(c, r);
            break;
        case 5:
            state_ = State::Block;
            block.clear();
            trailerNext_ = false;
            break;
        case 6:
        case 17:
            if (ackArguments)
                c.Reply(0xAA);
            Expect(code_ == 6 ? 2 : 5);
            break;
        case 7:
        case 14:
            if (ackArguments && code_ == 7)
                c.Reply(0xAA);
            Expect(code_ == 7 ? 1 : 2);
            break;
        case 23:
            c.Reply(registerValue);
            break;
        case 26:
            state_ = State::Echo;
            break;
        case 28:
            r.assign(crc.begin(), crc.end());
            r.push_back(crcStatus);
            Answer(c, r);
            break;
        default:
            if (code_ >= 32 && code_ < 40) {
                if (ackArguments)
                    c.Reply(0xAA);
                Expect(1);
            } else if (code_ >= 40 && code_ < 48) {
                c.Reply(registerValue);
            }
            break;
        }
    }

    void Finish(ScriptedController& c)
    {
        if (code_ == 14) {
            const int count = args_[0] | (args_[1] << 8);
            const bool wrong = failLinkChecks > 0;
            if (wrong)
                --failLinkChecks;
            for (int i = 0; i < count; ++i)
                c.Reply(uint8_t(i == patternWrongAt || (wrong && i == 0) ? i + 1 : i));
            return;
        }
        c.Reply(registerValue);
    }

    State state_ = State::Command;
    uint8_t code_ = 0;
    std::vector<uint8_t> args_;
    int argCount_ = 0;
    bool trailerNext_ = false; // the block was refused: the next byte is the trailer
};

} // namespace orvex::test
