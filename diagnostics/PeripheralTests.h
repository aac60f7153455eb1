// The controller's timer, PWM output and serial port, driven through its commands.
#pragma once

namespace orvex {

struct TestContext;

void RunTimerTest(TestContext& ctx);
void RunPwmTest(TestContext& ctx);
void RunSerialPortTest(TestContext& ctx);

} // namespace orvex
