/*
 * Checks the terminal progress bar. MakeProgress hands out a dialog object whose SetPos calls
 * redraw a percentage on one line of the error stream. BreakLine ends a half-drawn line before
 * other text is written. With the terminal flag false, nothing is written at all.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ProgressBar.h"

namespace orvex::cli {
namespace {

TEST(ProgressBar, DrawsPercentOnATerminalAndEndsItsLine)
{
    std::ostringstream err;
    ProgressBar bar(err, true);
    auto dialog = bar.MakeProgress(0, 200, 1);
    dialog->Create("Update Firmware");
    dialog->SetStep(1);
    // With the range 0 to 200, 0 draws 0%, and 1 is 0.5%, which truncates to the same 0% and is
    // not drawn. 8 gives 4%, 100 gives 50%, 300 is held at 100% and -5 at 0%.
    for (int pos : {0, 1, 8, 100, 300, -5})
        dialog->SetPos(pos);
    // An unchanged figure is not drawn again; a break mid-bar ends the line, and the bar
    // redraws after it.
    bar.BreakLine();
    err << "error: X\n";
    dialog->SetPos(-5);
    // The first DestroyWindow ends the bar's line; the second writes nothing, as the expected text
    // has a single closing newline.
    dialog->DestroyWindow();
    dialog->DestroyWindow();
    EXPECT_EQ(err.str(), "\rorvex: Update Firmware  0%"
                         "\rorvex: Update Firmware  4%"
                         "\rorvex: Update Firmware 50%"
                         "\rorvex: Update Firmware 100%"
                         "\rorvex: Update Firmware  0%\n"
                         "error: X\n"
                         "\rorvex: Update Firmware  0%\n");
}

TEST(ProgressBar, QuietWhenNotATerminal)
{
    std::ostringstream err;
    ProgressBar bar(err, false);
    auto dialog = bar.MakeProgress(0, 100, 1);
    dialog->Create("Update Firmware");
    dialog->SetPos(50);
    bar.BreakLine();
    dialog.reset();
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace orvex::cli
