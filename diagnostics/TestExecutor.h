// The executor: runs one test by number into the caller's result text.
#pragma once

#include <filesystem>
#include <string>

namespace orvex {

struct System;

// Each test decides its own verdict as it runs; the result text is for people.
enum class Verdict { Passed, Failed };

struct TestOptions {
    // Where "SRAM" saves "testram1.bin" when its first pass finds errors.
    std::filesystem::path dumpDirectory = ".";
};

// 1 when testNumber > 11 or "Pullup" could not load its core; 0 otherwise.
int RunTest(System& sys, unsigned testNumber, std::string& result);
// The same, also giving the test's verdict ("Init" and "Exit" pass; a number above 11 fails).
int RunTest(System& sys, unsigned testNumber, std::string& result, Verdict& verdict,
            const TestOptions& options = {});

} // namespace orvex
