// printf-style formatting into a std::string: the system's messages are printf formats.
#pragma once

#include <cstdarg>
#include <string>

namespace orvex {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

} // namespace orvex
