#include "app/win32/RichEditText.h"

#include <gtest/gtest.h>

namespace orvex::app::win32 {
namespace {

using Lines = std::vector<std::string>;

// The log's pieces through the control's form and back, as Save Log reads them.
Lines RoundTrip(const std::vector<std::string>& pieces)
{
    ParagraphBreaks breaks;
    std::string control;
    for (const std::string& p : pieces)
        control += breaks.ForControl(p);
    return SplitParagraphs(control);
}

TEST(RichEditTextTest, EveryKindOfBreakEndsOneLine)
{
    EXPECT_EQ(RoundTrip({}), Lines{""});
    EXPECT_EQ(RoundTrip({"LPT port", " test: ", "OK\r\n"}), (Lines{"LPT port test: OK", ""}));
    EXPECT_EQ(RoundTrip({"a\rb\nc\r\nd"}), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(RoundTrip({"a\r\n\r\nb"}), (Lines{"a", "", "b"}));
    // A break split over two appends is still one break.
    EXPECT_EQ(RoundTrip({"Timer test: ", "\r", "\nStop"}), (Lines{"Timer test: ", "Stop"}));
    EXPECT_EQ(RoundTrip({"%u 100%\r\n"}), (Lines{"%u 100%", ""}));
}

TEST(RichEditTextTest, ClearingForgetsAPendingCarriageReturn)
{
    ParagraphBreaks breaks;
    EXPECT_EQ(breaks.ForControl("x\r"), "x\r");
    breaks.Reset();
    EXPECT_EQ(breaks.ForControl("\nStop"), "\rStop");
}

TEST(RichEditTextTest, TheControlsOwnLineEndsAreRead)
{
    EXPECT_EQ(SplitParagraphs("a\r\nb\r\n"), (Lines{"a", "b", ""}));
    EXPECT_EQ(SplitParagraphs("a\rb\r"), (Lines{"a", "b", ""}));
}

} // namespace
} // namespace orvex::app::win32
