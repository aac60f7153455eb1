// The tests that work the board's signal lines through a loaded test core.
#pragma once

namespace orvex {

struct TestContext;

// 0 when passed; 1 when the core did not load or too few generator changes were seen.
int RunGeneratorTest(TestContext& ctx);
// 1 when the core did not load (All Tests then stops); 0 otherwise.
int RunPullupTest(TestContext& ctx);
// 0 when it ran to its end, pull-up errors or not; 1 when the core did not load or a
// pull-up switch was not acknowledged.
int RunIoPortsTest(TestContext& ctx);

} // namespace orvex
