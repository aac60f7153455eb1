// What a running test works with: the system, the result text, the counter frequency read
// when the test started, and its own verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "diagnostics/TestExecutor.h"

namespace orvex {

struct System;

struct TestContext {
    System& sys;
    std::string& result;
    uint64_t frequency; // ticks per second; 0 = no counter, no measured values
    const TestOptions& options;
    Verdict verdict = Verdict::Passed;
    std::optional<Measurement> measured{};

    void Fail() { verdict = Verdict::Failed; }
    // Appends a failure line and marks the test failed.
    void Fail(const std::string& text)
    {
        result += text;
        Fail();
    }
};

} // namespace orvex
