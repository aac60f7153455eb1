// Message boxes and file dialogs of the desktop program, captioned with the program's name.
#pragma once

#include <QString>

#include "app/DesktopOperator.h"

namespace orvex::app {

class DialogOperator final : public DesktopOperator {
public:
    explicit DialogOperator(QString caption) : caption_(std::move(caption)) {}

    int ShowMessage(MessageKind kind, const std::string& text) override;
    std::optional<std::string> ChooseSaveFile(const FileRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileRequest& request) override;

private:
    QString caption_;
};

} // namespace orvex::app
