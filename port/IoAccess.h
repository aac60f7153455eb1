// The grant of port access and the port discovery that comes with it.
#pragma once

#include <string>

#include "port/ParallelPortList.h"

namespace orvex {

class IoAccess {
public:
    virtual ~IoAccess() = default;
    // Fills ports, then obtains the right to drive them; on success sets portAccessReady
    // as its last step and returns true.
    virtual bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) = 0;
    virtual void CloseIoAccess(bool& portAccessReady) = 0;
    // After a refusal: one line on what was refused and why; empty when there is nothing to add.
    virtual std::string RefusalReason() const { return {}; }
};

} // namespace orvex
