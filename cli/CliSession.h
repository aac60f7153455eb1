// What a command of the orvex front end gets once start-up has run.
#pragma once

#include <ostream>

namespace orvex {
class Log;
class Operator;
struct System;
} // namespace orvex

namespace orvex::cli {

struct CliSession {
    System& sys;
    Log& log;        // standard output: what the desktop program would put in its log pane
    Operator& op;    // message boxes on standard error; questions answered by --yes
    std::ostream& err;        // for "orvex: " lines
    bool stderrIsTerminal;    // animations (progress bars) only on a terminal
};

} // namespace orvex::cli
