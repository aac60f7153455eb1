// The operator seam: the three kinds of message box every front end must offer.
#pragma once

#include <string>

namespace orvex {

enum class MessageKind {
    Error,    // stop icon, OK
    Plain,    // warning icon, OK
    Question, // information icon, OK and Cancel
};

enum MessageResult { IDOK = 1, IDCANCEL = 2 };

class Operator {
public:
    virtual ~Operator() = default;
    // Shows text modally; returns IDOK or IDCANCEL.
    virtual int ShowMessage(MessageKind kind, const std::string& text) = 0;
};

// Formats by the printf rules into a 16384-byte buffer (longer text is cut) and shows it.
int MessageBoxFmt(Operator& op, MessageKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace orvex
