/*
 * Each message box becomes a labelled line on the error stream and an entry in shown_; only a
 * question's answer depends on the --yes flag.
 */
#include "cli/CliOperator.h"

namespace orvex::cli {

int CliOperator::ShowMessage(MessageKind kind, const std::string& text)
{
    const char* prefix = kind == MessageKind::Error ? "error" : kind == MessageKind::Plain ? "warning" : "question";
    shown_.push_back({prefix, text});
    err_ << prefix << ": " << text << '\n';
    err_.flush();
    if (kind == MessageKind::Question)
        return yes_ ? IDOK : IDCANCEL;
    return IDOK;
}

} // namespace orvex::cli
