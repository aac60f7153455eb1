// The main window's log: read-only, no undo steps, no line limit. Appending never reads back
// what the pane already holds, and the newest line stays in view.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace orvex::app {

class LogPane final : public QPlainTextEdit {
public:
    explicit LogPane(QWidget* parent = nullptr);

    // Adds text at the end with no line handling of its own: "\r\n" (also split over two
    // calls) and a lone "\r" or "\n" end a line, text without them continues the line.
    void AppendLog(const std::string& text);
    void ClearLog();

    // The log's own lines, split at its line breaks: one line when empty, and an empty last
    // line after a closing line break.
    std::vector<std::string> Lines() const;

private:
    bool pendingCr_ = false; // the last append ended in "\r": a "\n" next is the same break
};

} // namespace orvex::app
