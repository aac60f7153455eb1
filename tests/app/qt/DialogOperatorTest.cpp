/*
 * Checks that DialogOperator shows message boxes and the save-file dialog as the program expects.
 * Each message kind must have its own icon and buttons, carry the program's name as caption, and
 * return IDOK or IDCANCEL for the key pressed. The save dialog must get the requested filters,
 * with the first one selected, the default suffix and save mode. Because the modal dialogs block
 * in their own loop, a zero-delay timer finds the open dialog with OpenDialog, records what it
 * shows and closes it.
 */
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/qt/DialogOperator.h"

namespace orvex::app {
namespace {

// The open dialog of type T (modal boxes run their own loop, so tests look from a timer).
template <typename T>
T* OpenDialog()
{
    // Only visible top-level widgets count; the first one of type T is returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST(DialogOperator, ShowsTheThreeKindsCaptionedWithTheProgramName)
{
    struct Case {
        MessageKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::Key key;
        int result;
    };
    // Error is shown with the critical icon and Plain with the warning icon, each with only Ok, so
    // even Esc returns IDOK. Question uses the information icon with Ok and Cancel, where Return
    // gives IDOK and Esc gives IDCANCEL.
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
        QTimer::singleShot(0, [&] {
            seen = OpenDialog<QMessageBox>();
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

TEST(DialogOperator, SaveDialogAsksForTheRequestedFiles)
{
    DialogOperator op("orvex-setup");
    QStringList filters;
    QString suffix, selected;
    bool saving = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = OpenDialog<QFileDialog>();
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        selected = dialog->selectedNameFilter();
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        dialog->reject();
    });
    // Rejecting the dialog yields nullopt. The suffix "txt" is passed even though the first filter
    // is for .log files, and the test expects it unchanged.
    EXPECT_EQ(op.ChooseSaveFile({{"log files (*.log)", "All Files (*)"}, "txt"}), std::nullopt);
    EXPECT_EQ(filters, (QStringList{"log files (*.log)", "All Files (*)"}));
    EXPECT_EQ(selected, "log files (*.log)");
    EXPECT_EQ(suffix, "txt");
    EXPECT_TRUE(saving);
}

} // namespace
} // namespace orvex::app
