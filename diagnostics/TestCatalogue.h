// The tests by number, ended by an empty entry.
#pragma once

namespace orvex {

enum TestNumber : unsigned {
    TestInit = 0,
    TestExit = 1,
    TestFirst = 2, // first listed test: "LPT port"
    TestLast = 11, // "SRAM"
};

// TestCatalogue[n] is the name of test n; entry 12 is "".
extern const char* const TestCatalogue[13];

} // namespace orvex
