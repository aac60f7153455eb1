/*
 * Drives the real Qt message-box operator. A zero-delay timer is queued before each ShowMessage.
 * It fires once the modal box is up, records the box's caption, text, icon and buttons, and closes
 * the box with a key. The test then checks the value returned for each message kind and key.
 */
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/DialogOperator.h"

namespace orvex::app {
namespace {

TEST(DialogOperator, ShowsTheThreeKindsCaptionedWithTheProgramName)
{
    struct Case {
        MessageKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::Key key;
        int result;
    };
    // The only case that returns IDCANCEL is Escape on a question. Escape on an error box still
    // returns IDOK.
    const Case cases[] = {
        {MessageKind::Error, QMessageBox::Critical, QMessageBox::Ok, Qt::Key_Escape, IDOK},
        {MessageKind::Plain, QMessageBox::Warning, QMessageBox::Ok, Qt::Key_Return, IDOK},
        {MessageKind::Question, QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, Qt::Key_Return, IDOK},
        {MessageKind::Question, QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, Qt::Key_Escape,
         IDCANCEL},
    };
    DialogOperator op("orvex-setup");
    for (const Case& c : cases) {
        QMessageBox* seen = nullptr;
        QString title, text;
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons;
        // A zero timer runs from the box's own modal loop, after the box has become the active
        // modal widget. If no box is found, the fields are left unset and the assertion below
        // fails.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!seen)
                return;
            title = seen->windowTitle();
            text = seen->text();
            icon = seen->icon();
            buttons = seen->standardButtons();
            QTest::keyClick(seen, c.key);
        });
        EXPECT_EQ(op.ShowMessage(c.kind, "Warning!\nline two"), c.result);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(title, "orvex-setup");
        EXPECT_EQ(text, "Warning!\nline two");
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
    }
}

} // namespace
} // namespace orvex::app
