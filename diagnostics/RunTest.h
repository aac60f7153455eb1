// The executor: runs one test by number into the caller's result text.
#pragma once

#include <string>

namespace orvex {

struct System;

// 1 when testNumber > 11 or "Pullup" could not load its core; 0 otherwise.
int RunTest(System& sys, unsigned testNumber, std::string& result);

} // namespace orvex
