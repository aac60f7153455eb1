// The executor: runs one test by number into the caller's result text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvex {

struct System;

// Each test decides its own verdict as it runs; the result text is for people.
enum class Verdict { Passed, Failed };

struct TestOptions {
    // Where "SRAM" saves "testram1.bin" when its first pass finds errors.
    std::filesystem::path dumpDirectory = ".";
    // "Timer" prints its figure for an operator to read; its verdict fails outside
    // 1.000000 +/- this many percent.
    double timerTolerancePercent = 2;
};

// A test's measured figure, where it has one: a rate, or the "Timer" ratio.
struct Measurement {
    double value = 0;
    const char* unit = ""; // "reads/s", "bytes/s" or "ratio"
};

// 1 when testNumber > 11 or "Pullup" could not load its core; 0 otherwise.
int RunTest(System& sys, unsigned testNumber, std::string& result);
// The same, also giving the test's verdict ("Init" and "Exit" pass; a number above 11 fails).
// measured, when given, receives the test's figure (nullopt for a test without one).
int RunTest(System& sys, unsigned testNumber, std::string& result, Verdict& verdict,
            const TestOptions& options = {}, std::optional<Measurement>* measured = nullptr);

} // namespace orvex
