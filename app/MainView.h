// What the window logic needs of a front end's main window. Each toolkit's window implements
// it with its own widgets; no toolkit type crosses this line.
#pragma once

#include <string>
#include <vector>

#include "base/Progress.h"

namespace orvex::app {

class DeviceSetup;

class MainView {
public:
    virtual ~MainView() = default;

    // The log pane: text added at the end as it comes ("\r\n" line ends), and its lines as the
    // log file saves them.
    virtual void AppendLog(const std::string& text) = 0;
    virtual void ClearLog() = 0;
    virtual std::vector<std::string> LogLines() const = 0;

    // The test list: its rows, in order, and the selected row (-1 when none is selected).
    virtual void SetTestRows(const std::vector<std::string>& names) = 0;
    virtual int SelectedTestRow() const = 0;
    virtual void SelectTestRow(int row) = 0;

    // While a command runs, every button and menu item that would start another is disabled;
    // "Stop!" stays enabled throughout.
    virtual void EnableCommands(bool enabled) = 0;
    // Handles the window's pending events; the logic calls it at a run's pump points.
    virtual void PumpMessages() = 0;

    // The modal dialogs: Device Setup (true after OK) and About.
    virtual bool RunDeviceSetup(DeviceSetup& setup) = 0;
    virtual void ShowAbout() = 0;

    // Ends the window's loop; the logic's Finish runs after it.
    virtual void CloseWindow() = 0;

    // The progress window of the firmware update.
    virtual ProgressFactory& Progress() = 0;
};

} // namespace orvex::app
