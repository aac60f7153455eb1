/*
 * Checks the progress window that ProgressDialogFactory makes over an owner dialog with a Clear
 * button. While the window is open the owner is disabled, so clicks never reach Clear, and Escape,
 * the cancel button and close all leave the window shown. DestroyWindow, or dropping the object,
 * enables the owner again unless it was already disabled. SetPos clamps positions to the range
 * given to MakeProgress.
 */
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/qt/ProgressDialog.h"

namespace orvex::test {
namespace {

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        clear = new QPushButton("Clear", &owner);
        // clicks counts the presses that actually reach the owner's button.
        QObject::connect(clear, &QPushButton::clicked, [this] { ++clicks; });
        owner.show();
    }

    QDialog owner;
    QPushButton* clear = nullptr;
    int clicks = 0;
    // Declared after owner, so the factory is built after the dialog it points at and destroyed
    // before it.
    app::ProgressDialogFactory factory{&owner};
};

TEST_F(ProgressWindow, KeepsItsOwnerDisabledWhileOpenAndCannotBeCancelled)
{
    auto progress = factory.MakeProgress(0, 100, 1);
    auto& dialog = static_cast<app::ProgressDialog&>(*progress);
    // Create reports success as 1.
    ASSERT_EQ(progress->Create("Update Firmware"), 1);
    QWidget* w = dialog.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Update Firmware");
    EXPECT_FALSE(owner.isEnabled());

    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);

    QTest::keyClick(w, Qt::Key_Escape);
    w->findChild<QPushButton*>("cancel")->click();
    w->close();
    // SetPos also runs pending events, so the Escape, the cancel click and the close have all been
    // handled before visibility is checked.
    progress->SetPos(10); // runs the pending events
    EXPECT_TRUE(w->isVisible());

    progress->DestroyWindow();
    EXPECT_EQ(dialog.window(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    progress->DestroyWindow(); // a second call is harmless
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ProgressWindow, ReenablesTheOwnerWhenDroppedWithoutDestroyWindow)
{
    {
        auto progress = factory.MakeProgress(0, 10, 1);
        progress->Create("Update Firmware");
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());

    // An owner that was already disabled stays so.
    owner.setEnabled(false);
    {
        auto progress = factory.MakeProgress(0, 10, 1);
        progress->Create("Update Firmware");
    }
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(ProgressWindow, BarClampsPositionsToItsRange)
{
    auto progress = factory.MakeProgress(0, 100, 1);
    progress->Create("Update Firmware");
    auto* bar = static_cast<app::ProgressDialog&>(*progress).window()->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    // Pairs of requested and shown positions: 150 is held at the maximum of 100, and -5 at the
    // minimum of 0.
    const std::pair<int, int> moves[] = {{50, 50}, {150, 100}, {-5, 0}, {100, 100}};
    for (const auto& [position, shown] : moves) {
        progress->SetPos(position);
        EXPECT_EQ(bar->value(), shown) << position;
    }
}

} // namespace
} // namespace orvex::test
