// A byte-level controller fake behind one parallel port, in either link mode: it hands every
// byte the host sends to onByte and offers the bytes queued with Reply. Line levels follow the
// handshake the host expects; a silent controller never raises PE.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "port/PortBackend.h"

namespace orvex::test {

class ScriptedController : public PortBackend {
public:
    explicit ScriptedController(uint16_t base = 0x378) : base(base) {}

    uint8_t Read(uint16_t address) override
    {
        ++reads;
        switch (address - base) {
        case 0: // data: the offered reply byte while the lines are inputs
            return (control & 0x20) ? Front() : dataOut;
        case 1:
            return Status();
        case 2:
            return control;
        case 4: {
            const uint8_t b = Front();
            Pop();
            return b;
        }
        default:
            return 0xFF;
        }
    }

    void Write(uint16_t address, uint8_t value) override
    {
        ++writes;
        switch (address - base) {
        case 0:
            dataOut = value;
            break;
        case 2:
            SetControl(value);
            break;
        case 4:
            Take(value);
            break;
        case 0x402:
            ecr.push_back(value);
            break;
        default:
            break;
        }
    }

    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override
    {
        ports = {};
        ports.Base[1] = base;
        ports.Count = 1;
        portAccessReady = true;
        return true;
    }
    void CloseIoAccess(bool& portAccessReady) override { portAccessReady = false; }

    void Reply(std::initializer_list<uint8_t> bytes) { replies.insert(replies.end(), bytes); }
    void Reply(uint8_t byte) { replies.push_back(byte); }
    void Reply(const std::vector<uint8_t>& bytes) { replies.insert(replies.end(), bytes.begin(), bytes.end()); }

    uint16_t base;
    bool silent = false;
    // Called with each byte the host sends, after it is appended to sent.
    std::function<void(ScriptedController&, uint8_t)> onByte;
    // Called on the reset pulse, after the reply queue is dropped.
    std::function<void()> onReset;
    std::vector<uint8_t> sent;
    std::deque<uint8_t> replies;
    std::vector<uint8_t> ecr;
    int resets = 0;
    uint8_t control = 0x04;
    uint8_t dataOut = 0;
    uint64_t reads = 0;
    uint64_t writes = 0;

private:
    uint8_t Status() const
    {
        uint8_t s = 0;
        if (!silent)
            s |= 0x20;
        if (!replies.empty())
            s |= 0x40;
        // BUSY answers the strobe (0x07) and the byte request (0x26) by falling.
        if (control != 0x07 && control != 0x26)
            s |= 0x80;
        return s;
    }

    void SetControl(uint8_t value)
    {
        const uint8_t previous = control;
        control = value;
        if (value == 0x07 && previous == 0x05)
            Take(dataOut);
        else if (value == 0x04 && previous == 0x26)
            Pop();
        else if (value == 0x02) {
            ++resets;
            replies.clear();
            if (onReset)
                onReset();
        }
    }

    void Take(uint8_t byte)
    {
        if (silent)
            return;
        sent.push_back(byte);
        if (onByte)
            onByte(*this, byte);
    }

    uint8_t Front() const { return replies.empty() ? 0xFF : replies.front(); }
    void Pop()
    {
        if (!replies.empty())
            replies.pop_front();
    }
};

} // namespace orvex::test
