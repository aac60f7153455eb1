// A System on fakes: the backend of your choice, a fake clock and a fake operator.
#pragma once

#include "link/System.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeOperator.h"

namespace orvex::test {

template <typename Backend>
struct TestSystem {
    // Port access granted and the port at base selected, as after a good start-up.
    explicit TestSystem(uint16_t base = 0x378)
    {
        sys.port.PortBase = base;
        sys.port.PortAccessReady = true;
    }

    Backend backend;
    FakeClock clock;
    FakeOperator op;
    System sys{backend, clock, op};
    Link& link = sys.link;
};

} // namespace orvex::test
