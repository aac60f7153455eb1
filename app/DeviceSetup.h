// What the Device Setup dialog shows and decides, for any toolkit's dialog: the port list, the
// chosen port and mode, the link switched as soon as a mode is chosen, and OK.
#pragma once

#include <string>
#include <vector>

#include "app/SettingsFile.h"

namespace orvex {
struct System;
}

namespace orvex::app {

class DeviceSetup {
public:
    DeviceSetup(System& sys, Settings& settings);

    // The model box's single entry.
    static constexpr const char* Model = "TNX2570B";
    static const std::vector<std::string>& ModeNames(); // "BiDir", "EPP"

    // The port box's entries ("LPT%u (%04XH)") and the row of the stored port, or -1.
    const std::vector<std::string>& PortRows() const { return portRows_; }
    int InitialPortRow() const { return initialPortRow_; }
    // The stored mode's row, or -1 when the stored mode is neither.
    int InitialModeRow() const;

    // A mode chosen in the mode box: the link switches to it at once.
    void ModeChosen(int row);
    // OK with the rows then selected (-1 for none): true when the dialog may close, with the
    // choice stored in the settings; false keeps it open (no port chosen).
    bool Accept(int portRow, int modeRow);

private:
    System& sys_;
    Settings& settings_;
    std::vector<std::string> portRows_;
    std::vector<int> portLpt_;
    int initialPortRow_ = -1;
};

} // namespace orvex::app
