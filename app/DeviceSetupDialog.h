// Device Setup: the port and link mode to use. A mode picked in the list switches the open
// port at once; OK stores the choice in the settings.
#pragma once

#include <QDialog>
#include <vector>

#include "app/SettingsFile.h"

class QComboBox;

namespace orvex {
struct System;
}

namespace orvex::app {

class DeviceSetupDialog final : public QDialog {
public:
    DeviceSetupDialog(System& sys, Settings& settings, QWidget* parent);

    void accept() override;

private:
    void ModeChosen(int position);

    System& sys_;
    Settings& settings_;
    int mode_;                   // position in the mode list; -1 = none
    std::vector<int> portLpt_;   // LPT number of each port-list entry
    QComboBox* modelList_;
    QComboBox* portList_;
    QComboBox* modeList_;
};

} // namespace orvex::app
