/*
 * Implements DesktopOperator's message boxes and file dialogs with Qt. Each runs modally over the
 * window BoxOwner picks and is captioned with the program's name. ShowMessage maps the three
 * message kinds to an icon and buttons and reports only IDOK or IDCANCEL; both file choices share
 * ChooseFile and return no value when the user cancels.
 */
#include "app/qt/DialogOperator.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace orvex::app {

namespace {

// The window a box is modal to: the active modal dialog, else the active window (or none).
QWidget* BoxOwner()
{
    // The modal dialog comes first, so a box raised from Device Setup stays above it rather than
    // going behind it over the main window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

int DialogOperator::ShowMessage(MessageKind kind, const std::string& text)
{
    QMessageBox box(BoxOwner());
    box.setWindowTitle(caption_);
    box.setText(QString::fromStdString(text));
    // Plain text, so characters such as '<' in a message are shown as typed rather than read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Cancel, or any other way out of a Question box, gives IDCANCEL.
    return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

namespace {

std::optional<std::string> ChooseFile(QWidget* owner, const FileRequest& request, bool save)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& f : request.filters)
        filters << QString::fromStdString(f);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    if (save)
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::optional<std::string> DialogOperator::ChooseSaveFile(const FileRequest& request)
{
    return ChooseFile(BoxOwner(), request, true);
}

std::optional<std::string> DialogOperator::ChooseOpenFile(const FileRequest& request)
{
    return ChooseFile(BoxOwner(), request, false);
}

} // namespace orvex::app
