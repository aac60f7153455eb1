/*
 * Checks the Qt log pane: pieces given to AppendLog go in unchanged, and Lines reads them back
 * split at each break, so a break split over two appends still counts once. A second test fills a
 * shown pane, then checks that it has scrolled to the newest line and keeps no undo history. It
 * also checks that ClearLog drops a carriage return still waiting for its line feed, so the next
 * "\n" starts a fresh break.
 */
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/qt/LogPane.h"

namespace orvex::app {
namespace {

TEST(LogPane, AppendsWithoutLineHandlingOfItsOwn)
{
    struct Case {
        std::vector<std::string> appends;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{}, {""}},
        {{"LPT port", " test: ", "OK\r\n"}, {"LPT port test: OK", ""}},
        {{"a\r", "\nb"}, {"a", "b"}},          // one break split over two appends
        {{"a\r", "b\n", "\n"}, {"a", "b", "", ""}},
        {{"x\r\n\r\nStop"}, {"x", "", "Stop"}},
    };
    // A fresh pane for each case, so no half-finished break carries over from the case before.
    for (const Case& c : cases) {
        LogPane pane;
        for (const std::string& a : c.appends)
            pane.AppendLog(a);
        EXPECT_EQ(pane.Lines(), c.lines);
    }
}

TEST(LogPane, KeepsTheNewestLineInViewAndClearsToEmpty)
{
    LogPane pane;
    pane.resize(200, 100);
    pane.show();
    for (int i = 0; i < 200; ++i)
        pane.AppendLog("line " + std::to_string(i) + "\r\n");
    const QScrollBar* bar = pane.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(pane.document()->isUndoAvailable());

    pane.AppendLog("\r");
    pane.ClearLog();
    pane.AppendLog("\nx"); // no break pending from before the clear
    EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"", "x"}));
    EXPECT_FALSE(pane.document()->isUndoAvailable());
}

} // namespace
} // namespace orvex::app
