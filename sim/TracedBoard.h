// The virtual board of a traced run. It shows the trace each access itself (see
// PortIo::ShowAccessesTo), so that the link reaches it without passing through the trace: a
// traced access costs the run one call, as an untraced one does. Its accesses are in
// Board.cpp, beside the board's, whose bodies they share inline.
#pragma once

#include "port/trace/AccessTap.h"
#include "sim/Board.h"

namespace orvex::sim {

class TracedBoard final : public Board {
public:
    using Board::Board;

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;
    bool ShowAccessesTo(AccessTap* tap) override
    {
        tap_ = tap;
        return true;
    }

private:
    AccessTap* tap_ = nullptr;
};

} // namespace orvex::sim
