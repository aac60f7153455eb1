// The controller's timer (0x0C), PWM output (0x1B) and serial port (17, 23, 0x12, 0x14, 0x16).
#pragma once

namespace orvex::sim {

class Controller;

void RegisterPeripheralCommands(Controller& controller);

} // namespace orvex::sim
