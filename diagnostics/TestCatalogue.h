// The tests by number, ended by an empty entry.
#pragma once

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

} // namespace orvex
