/*
 * Notes go to the error stream at once and, without their prefix, into the report.
 */
#include "cli/CliSession.h"

#include "cli/Report.h"

namespace orvex::cli {

void CliSession::Note(const std::string& text)
{
    err << "orvex: " << text << '\n';
    err.flush();
    report.notes.push_back(text);
}

} // namespace orvex::cli
