// Message boxes and file dialogs of the desktop program, captioned with the program's name.
#pragma once

#include <QString>

#include "app/DesktopOperator.h"

class QWidget;

namespace orvex::app {

class DialogOperator final : public DesktopOperator {
public:
    explicit DialogOperator(QString caption) : caption_(std::move(caption)) {}

    int ShowMessage(MessageKind kind, const std::string& text) override;
    std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override;

private:
    QString caption_;
};

// The window a box is modal to: the active modal dialog, else the active window (or none).
QWidget* BoxOwner();

} // namespace orvex::app
