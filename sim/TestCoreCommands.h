// The logic behind the test commands that use a test core: the core block (5), register
// access (6, 7, 32-47), the memory read (9), the pull-ups (13) and the memory-size update (X W E).
#pragma once

namespace orvex::sim {

class Controller;

void RegisterTestCoreCommands(Controller& controller);

} // namespace orvex::sim
