#include "cli/CliLog.h"

namespace orvex::cli {

CliLog::~CliLog()
{
    if (pendingCr_)
        out_ << '\r' << std::flush;
}

void CliLog::AppendLog(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (char ch : text) {
        if (pendingCr_) {
            pendingCr_ = false;
            if (ch != '\n')
                out += '\r';
        }
        if (ch == '\r')
            pendingCr_ = true;
        else
            out += ch;
    }
    out_ << out;
    out_.flush();
}

} // namespace orvex::cli
