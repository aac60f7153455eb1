// The parallel link tests: port read speed, send handshake and speed, receive and echo.
#pragma once

namespace orvex {

struct TestContext;

void RunLptPortTest(TestContext& ctx);
void RunLptTxTest(TestContext& ctx);
void RunLptRxTest(TestContext& ctx);

} // namespace orvex
