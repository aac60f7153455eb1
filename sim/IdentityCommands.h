// The controller's identity queries: 0 (nothing), 1 (ControllerInfo), 2 (serial), 28 (CRC).
#pragma once

namespace orvex::sim {

class Controller;

void RegisterIdentityCommands(Controller& controller);

} // namespace orvex::sim
