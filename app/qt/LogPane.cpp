/*
 * Shows appended program output in a plain text pane. Each carriage return becomes a line break,
 * and a trailing '\r' is remembered across calls so that a split "\r\n" makes only one break.
 * Bytes go in as Latin-1 and come back out of Lines the same way.
 */
#include "app/qt/LogPane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orvex::app {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    document()->setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void LogPane::AppendLog(const std::string& text)
{
    QString piece;
    piece.reserve(static_cast<qsizetype>(text.size()));
    size_t i = 0;
    // Example: "a\r" gives "a\n" and sets pendingCr_; a following "\nb" skips its '\n' and adds
    // "b", giving the lines "a" and "b".
    if (pendingCr_ && !text.empty() && text[0] == '\n')
        i = 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            piece += QChar('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            piece += QLatin1Char(c);
        }
    }
    // Empty text leaves the pending state unchanged.
    if (!text.empty())
        pendingCr_ = text.back() == '\r';
    if (piece.isEmpty())
        return;

    // Inserting at the end, rather than appending a paragraph, lets text without a break continue
    // the last line.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void LogPane::ClearLog()
{
    clear();
    // Reset so that a "\n" arriving after a clear is not swallowed.
    pendingCr_ = false;
}

std::vector<std::string> LogPane::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toLatin1().toStdString()); // the bytes as they were appended
    return lines;
}

} // namespace orvex::app
