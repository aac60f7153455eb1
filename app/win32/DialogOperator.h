// Message boxes and the standard file dialogs, modal to the window that is active, with the
// program's base name as the boxes' caption.
#pragma once

#include <string>

#include "app/DesktopOperator.h"

namespace orvex::app::win32 {

class DialogOperator final : public DesktopOperator {
public:
    explicit DialogOperator(std::wstring caption) : caption_(std::move(caption)) {}

    int ShowMessage(MessageKind kind, const std::string& text) override;
    std::optional<std::string> ChooseSaveFile(const FileRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileRequest& request) override;

private:
    std::wstring caption_;
};

} // namespace orvex::app::win32
