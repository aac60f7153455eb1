// The two test runs of the main window, "Run >" and All Tests, shared by every front end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostics/TestExecutor.h"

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

// One test of a run, as the test itself judged it.
struct TestRecord {
    unsigned number = 0;
    std::string name;
    Verdict verdict = Verdict::Failed;
    std::string result; // the test's result text, also when the log did not show it
    double seconds = 0; // on the system's clock; 0 without a counter
    std::optional<Measurement> measured; // the figure the result text shows, where there is one
};

struct TestRunReport {
    std::vector<TestRecord> tests;
    bool stopped = false; // "Stop!" ended All Tests before its end

    // Every test that ran passed, at least one ran, and the run was not stopped.
    bool AllPassed() const;
};

// "Run >" for test n once the row is chosen: name, " test: ", Init, the test, Exit.
void RunSingleTest(System& sys, TestRunHost& host, unsigned testNumber, TestRunReport* report = nullptr,
                   const TestOptions& options = {});
// All Tests; the caller clears its stop flag first.
void RunAllTests(System& sys, TestRunHost& host, TestRunReport* report = nullptr,
                 const TestOptions& options = {});

} // namespace orvex
