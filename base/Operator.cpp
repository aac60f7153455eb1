/*
 * Formats a message into a stack buffer, cutting overlong text, and passes it to the operator's
 * box.
 */
#include "base/Operator.h"

#include <cstdarg>
#include <cstdio>

namespace orvex {

int MessageBoxFmt(Operator& op, MessageKind kind, const char* format, ...)
{
    char text[16384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return op.ShowMessage(kind, text);
}

} // namespace orvex
