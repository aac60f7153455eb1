// The main window's command identifiers: a button and a menu item with the same id run the
// same command.
#pragma once

namespace orvex::app {

enum CommandId : int {
    IdStop = 1001,
    IdClear = 1019,
    IdRun = 32780,
    IdSaveLog = 32781,
    IdPortSelect = 32782,
    IdUpdateFirmware = 32790,
    IdAllTests = 32791,
    IdInformation = 32792,
    IdUpdateFirmwareFromFile = 32793,
    IdAbout = 57664,
    IdExit = 57665,
};

// While a command runs, Stop and Exit stay available (Exit then acts as Stop and closes after
// the run); every other command would start inside the running one and is disabled.
constexpr bool AvailableWhileRunning(int id)
{
    return id == IdStop || id == IdExit;
}

} // namespace orvex::app
