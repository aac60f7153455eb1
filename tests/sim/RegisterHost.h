// A host that drives the board's registers by hand, step by step as the link does, so the
// tests see the port model (directly or over the board socket) without the link layer.
#pragma once

#include <cstdint>
#include <vector>

#include "port/PortIo.h"

namespace orvex::sim::test {

class RegisterHost {
public:
    static constexpr uint16_t Base = 0x378;

    explicit RegisterHost(PortIo& board) : board_(board) {}

    uint8_t Status() { return board_.Read(Base + 1); }
    void Control(uint8_t value) { board_.Write(Base + 2, value); }
    void Ecr(uint8_t value) { board_.Write(Base + 0x402, value); }

    // Waits for a status line to show level; false when it never did within budget reads.
    bool WaitLine(uint8_t mask, bool high, int budget = 4000)
    {
        for (int i = 0; i < budget; ++i)
            if (((Status() & mask) != 0) == high)
                return true;
        return false;
    }

    bool BiDirSend(uint8_t byte)
    {
        Control(0x05);
        if (!WaitLine(0x20, true))
            return false;
        board_.Write(Base, byte);
        Control(0x07);
        const bool acked = WaitLine(0x80, false);
        Control(0x04);
        return WaitLine(0x80, true) && acked;
    }

    // -1 when INTR never announced a byte.
    int BiDirReceive()
    {
        if (!WaitLine(0x40, true))
            return -1;
        Control(0x24);
        Control(0x26);
        WaitLine(0x80, false);
        const uint8_t byte = board_.Read(Base);
        Control(0x04);
        WaitLine(0x80, true);
        return byte;
    }

    // The port runs an EPP cycle only with the data lines facing the way the byte goes.
    void EppSend(uint8_t byte)
    {
        Control(0x04);
        board_.Write(Base + 4, byte);
    }

    int EppReceive()
    {
        if (!WaitLine(0x40, true))
            return -1;
        Control(0x24);
        return board_.Read(Base + 4);
    }

    std::vector<int> BiDirReceiveAll(int count)
    {
        std::vector<int> bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(BiDirReceive());
        return bytes;
    }

    std::vector<int> EppReceiveAll(int count)
    {
        std::vector<int> bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(EppReceive());
        return bytes;
    }

private:
    PortIo& board_;
};

} // namespace orvex::sim::test
