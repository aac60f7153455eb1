/*
 * Formats printf-style text into a std::string: FormatV tries a 256-byte stack buffer first and
 * only allocates when the text is longer, and Format is the variadic wrapper around it.
 */
#include "base/Format.h"

#include <cstdio>
#include <vector>

namespace orvex {

std::string FormatV(const char* format, va_list args)
{
    // The first pass reads a copy, so args is still unread for the second vsnprintf.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n excludes the terminator: 300 characters gives n = 300, which does not fit, so a 301-byte
    // buffer is made.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatV(format, args);
    va_end(args);
    return s;
}

} // namespace orvex
