// Device Setup in Qt: the model, port and mode boxes and OK over DeviceSetup, which decides.
#pragma once

#include <QDialog>

class QComboBox;

namespace orvex::app {

class DeviceSetup;

class DeviceSetupDialog final : public QDialog {
public:
    DeviceSetupDialog(DeviceSetup& setup, QWidget* parent);

    void accept() override;

private:
    DeviceSetup& setup_;
    QComboBox* portList_;
    QComboBox* modeList_;
};

} // namespace orvex::app
