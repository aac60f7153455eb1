// The link check's two commands: 14 (counting pattern) and 26 (echo mode).
#pragma once

namespace orvex::sim {

class Controller;

void RegisterLinkCheckCommands(Controller& controller);

} // namespace orvex::sim
