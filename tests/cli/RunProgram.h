// Runs a program with a shell command line and captures its output and exit status.
#pragma once

#include <string>

namespace orvex::test {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// command is passed to /bin/sh; stdin is /dev/null.
ProgramRun RunProgram(const std::string& command);

} // namespace orvex::test
