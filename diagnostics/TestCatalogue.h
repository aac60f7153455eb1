// The tests by number, ended by an empty entry.
#pragma once

#include <string_view>

namespace orvex {

enum TestNumber : unsigned {
    TestInit = 0,
    TestExit = 1,
    TestFirst = 2, // first listed test: "LPT port"
    TestLptPort = 2,
    TestLptTx = 3,
    TestLptRx = 4,
    TestTimer = 5,
    TestPwm = 6,
    TestSerialPort = 7,
    TestGenerator = 8,
    TestPullup = 9,
    TestIoPorts = 10,
    TestSram = 11,
    TestLast = 11, // "SRAM"
};

// TestCatalogue[n] is the name of test n; entry 12 is "".
extern const char* const TestCatalogue[13];

// A listed test (2 to 11) by its name, in any letter case, or by its number in decimal;
// -1 when there is none.
int FindListedTest(std::string_view nameOrNumber);

} // namespace orvex
