// One byte in or out at an absolute I/O address: what every port backend provides.
#pragma once

#include <cstdint>

namespace orvex {

class AccessTap;

class PortIo {
public:
    virtual ~PortIo() = default;
    virtual uint8_t Read(uint16_t address) = 0;
    virtual void Write(uint16_t address, uint8_t value) = 0;

    // Shows tap every access made from now on (null: stop), for the trace; false when this
    // backend cannot, and the trace must watch from in front of it.
    virtual bool ShowAccessesTo(AccessTap*) { return false; }
    // The backend to make the accesses through in place of this one, when this one adds
    // nothing to them; else null.
    virtual PortIo* Bypass() { return nullptr; }
    // Where accesses meant for this backend are made: the one it lets them pass to, or itself.
    PortIo& Target()
    {
        PortIo* const past = Bypass();
        return past ? *past : *this;
    }
};

} // namespace orvex
