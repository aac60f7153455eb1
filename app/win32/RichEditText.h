// The log's text as the rich-edit control holds it: paragraphs ended by a lone carriage
// return. Appended pieces become that form, and the control's text splits back into the log's
// lines, so that the saved log has the same lines as on every other front end.
#pragma once

#include <string>
#include <vector>

namespace orvex::app::win32 {

class ParagraphBreaks {
public:
    // "\r\n", "\r" and "\n" each end one paragraph, also when "\r\n" comes in two pieces.
    std::string ForControl(const std::string& text);
    // The control was emptied.
    void Reset() { pendingCr_ = false; }

private:
    bool pendingCr_ = false;
};

// The log's lines: one per paragraph, the last one empty when the text ends in a break; one
// empty line for an empty control.
std::vector<std::string> SplitParagraphs(const std::string& controlText);

} // namespace orvex::app::win32
