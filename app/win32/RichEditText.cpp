/*
 * Converts appended log text into the control's form, where each break is a lone "\r", and splits
 * the control's text back into lines. ParagraphBreaks remembers, across calls, whether the last
 * piece ended in "\r".
 */
#include "app/win32/RichEditText.h"

namespace orvex::app::win32 {

std::string ParagraphBreaks::ForControl(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    // For example, "a\r" gives "a\r", and a following "\nb" then gives just "b" rather than a
    // second break.
    if (pendingCr_ && !text.empty() && text[0] == '\n')
        i = 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += '\r';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    // An empty piece leaves the pending state unchanged.
    if (!text.empty())
        pendingCr_ = text.back() == '\r';
    return out;
}

std::vector<std::string> SplitParagraphs(const std::string& controlText)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < controlText.size(); ++i) {
        const char c = controlText[i];
        if (c == '\r' || c == '\n') {
            // Some controls hand out "\r\n" for a break.
            if (c == '\r' && i + 1 < controlText.size() && controlText[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace orvex::app::win32
