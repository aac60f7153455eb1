/*
 * Writes log text to a stream with each \r\n pair cut to \n; a \r that ends one call is held until
 * the next call or Finish shows what follows it.
 */
#include "cli/CliLog.h"

#include "cli/StreamWrite.h"

namespace orvex::cli {

void CliLog::Finish()
{
    if (pendingCr_) {
        pendingCr_ = false;
        WriteAndFlush(out_, "\r", failure_);
    }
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
    WriteAndFlush(out_, out, failure_);
}

} // namespace orvex::cli
