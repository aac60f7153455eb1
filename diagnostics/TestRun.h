// The two test runs of the main window, "Run >" and All Tests, shared by every front end.
#pragma once

#include <string>

namespace orvex {

struct System;

// What a test run needs of the window (or terminal) that runs it.
class TestRunHost {
public:
    virtual ~TestRunHost() = default;
    virtual void AppendLog(const std::string& text) = 0;
    virtual void PumpMessages() = 0;
    // PumpMessages, then the stop flag (nonzero = "Stop!" was pressed).
    virtual int CheckStop() = 0;
    // Highlights the list row of the running test (row = test number - 2).
    virtual void SelectTestRow(int row) = 0;
};

// "Run >" for test n once the row is chosen: name, " test: ", Init, the test, Exit.
void RunSingleTest(System& sys, TestRunHost& host, unsigned testNumber);
// All Tests; the caller clears its stop flag first.
void RunAllTests(System& sys, TestRunHost& host);

} // namespace orvex
