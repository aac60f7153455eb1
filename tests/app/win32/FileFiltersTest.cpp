/*
 * Checks that ParseFileFilters keeps each description whole and takes its patterns from the last
 * parentheses, joining space-separated patterns with ";". A filter with no parentheses, or with
 * broken ones, falls back to "*.*".
 */
#include "app/win32/FileFilters.h"

#include <gtest/gtest.h>

namespace orvex::app::win32 {
namespace {

TEST(FileFiltersTest, PatternsComeFromTheLastParentheses)
{
    const std::vector<FileFilter> filters = ParseFileFilters(
        {"log files (*.log)", "All Files (*)", "Firmware (v2) (*.bfw *.BFW)", "Everything", "Broken )("});
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters[0].description, "log files (*.log)");
    EXPECT_EQ(filters[0].patterns, "*.log");
    EXPECT_EQ(filters[1].patterns, "*");
    EXPECT_EQ(filters[2].patterns, "*.bfw;*.BFW");
    EXPECT_EQ(filters[3].patterns, "*.*");
    EXPECT_EQ(filters[4].patterns, "*.*");
}

} // namespace
} // namespace orvex::app::win32
