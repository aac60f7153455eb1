#include "cli/CliOperator.h"

namespace orvex::cli {

int CliOperator::ShowMessage(MessageKind kind, const std::string& text)
{
    switch (kind) {
    case MessageKind::Error:
        err_ << "error: " << text << '\n';
        break;
    case MessageKind::Plain:
        err_ << "warning: " << text << '\n';
        break;
    case MessageKind::Question:
        err_ << "question: " << text << '\n';
        err_.flush();
        return yes_ ? IDOK : IDCANCEL;
    }
    err_.flush();
    return IDOK;
}

} // namespace orvex::cli
