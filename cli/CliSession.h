// What a command of the orvex front end gets to run with.
#pragma once

#include <ostream>
#include <string>

namespace orvex {
class Log;
class Operator;
struct System;
} // namespace orvex

namespace orvex::cli {

struct Report;

struct CliSession {
    System* sys;     // after start-up; null for the commands that run without a board
    Log& log;        // standard output: what the desktop program would put in its log pane
    Operator& op;    // message boxes on standard error; questions answered by --yes
    std::ostream& err;        // for "orvex: " lines (see Note)
    bool stderrIsTerminal;    // animations (progress bars) only on a terminal
    Report& report;           // what the run found, for --json and --junit
    // --json or --junit was given: the report may ask the board for more than the command does
    // (the serial number and CRC), and only then.
    bool reportAsked = false;

    // An "orvex: " line on standard error, kept in the report as well.
    void Note(const std::string& text);
};

} // namespace orvex::cli
