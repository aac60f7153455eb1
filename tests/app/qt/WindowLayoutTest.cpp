/*
 * Changes the application font for the length of each check through DesktopFont. It checks that
 * the dialog font follows the desktop font but never drops below 8 points, so the main window is
 * the same size at 6 and 8 points and grows by more than half at 16. A last check looks for the
 * version text among the About box's labels.
 */
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "app/qt/AboutDialog.h"
#include "app/qt/DialogUnits.h"
#include "app/qt/MainDialog.h"

namespace orvex::app {
namespace {

// The desktop font for one test.
class DesktopFont {
public:
    explicit DesktopFont(int points)
    {
        QFont font = previous_;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(previous_); }

private:
    // Initialised before the constructor body changes the font, so the destructor restores the
    // font that was in force before.
    QFont previous_ = QApplication::font();
};

QSize MainWindowSize(int desktopPoints)
{
    DesktopFont font(desktopPoints);
    MainDialog window;
    // adjustSize lets the layout pick the size the current font needs.
    window.adjustSize();
    return window.size();
}

TEST(WindowLayout, ALargerDesktopFontGrowsTheWholeWindowASmallerOneDoesNot)
{
    struct Case {
        int desktop;
        int dialog;
    };
    for (const Case c : {Case{6, 8}, Case{8, 8}, Case{12, 12}, Case{16, 16}}) {
        DesktopFont font(c.desktop);
        EXPECT_EQ(DialogFont().pointSize(), c.dialog) << c.desktop;
    }
    const QSize small = MainWindowSize(6);
    const QSize normal = MainWindowSize(8);
    const QSize large = MainWindowSize(16);
    EXPECT_EQ(small, normal);
    // Twice the font: roughly twice the window, in both directions.
    EXPECT_GT(large.width(), normal.width() * 3 / 2);
    EXPECT_GT(large.height(), normal.height() * 3 / 2);
}

TEST(WindowLayout, AboutNamesTheProgramsVersion)
{
    AboutDialog about(nullptr);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Orvex Setup v1.22")) << texts.join(" | ").toStdString();
}

} // namespace
} // namespace orvex::app
