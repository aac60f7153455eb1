/*
 * Names the tests by number and finds a listed test from typed text, either a decimal number or a
 * name compared without regard to letter case; the table's empty last entry ends the name search.
 */
#include "diagnostics/TestCatalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace orvex {

const char* const TestCatalogue[13] = {
    "Init",      "Exit",     "LPT port", "LPT Tx",    "LPT Rx", "Timer", "PWM",
    "Serial port", "Generator", "Pullup", "I/O ports", "SRAM",   "",
};

namespace {
bool SameLetters(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal also compares lengths, so "SRA" does not match "SRAM".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}
} // namespace

int FindListedTest(std::string_view nameOrNumber)
{
    unsigned number = 0;
    const char* end = nameOrNumber.data() + nameOrNumber.size();
    const auto parsed = std::from_chars(nameOrNumber.data(), end, number);
    // Text is a number only when it is non-empty and from_chars consumes all of it, so "5x" or "
    // 5" goes on to the name search.
    if (!nameOrNumber.empty() && parsed.ec == std::errc{} && parsed.ptr == end)
        return number >= TestFirst && number <= TestLast ? static_cast<int>(number) : -1;
    // Starting at TestFirst means "Init" and "Exit" are never found by name.
    for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n)
        if (SameLetters(nameOrNumber, TestCatalogue[n]))
            return static_cast<int>(n);
    return -1;
}

} // namespace orvex
