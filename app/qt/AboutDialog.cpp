/*
 * Builds the fixed-size About box in dialog units, so the box scales with the dialog font; its
 * single OK button accepts it.
 */
#include "app/qt/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "app/qt/DialogUnits.h"
#include "app/qt/ProgramIcon.h"
#include "base/Version.h"

namespace orvex::app {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Orvex Setup"));
    // Removes the title bar's context-help button, since the box has no help to show.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFont(DialogFont());
    const DialogUnits du(font());
    setFixedSize(du.Size(182, 81));

    auto* icon = new QLabel(this);
    const QRect iconRect = du.Rect(11, 17, 20, 20);
    icon->setGeometry(iconRect);
    // The icon is drawn at the label's own pixel size, so the label does not have to scale it.
    icon->setPixmap(ProgramIcon().pixmap(iconRect.size()));

    auto* name = new QLabel(QStringLiteral("Orvex Setup v") + QString::fromLatin1(ProgramVersion), this);
    name->setGeometry(du.Rect(40, 14, 130, 9));
    auto* notice = new QLabel(QStringLiteral("Setup, tests and firmware for the Orvex controller."), this);
    notice->setWordWrap(true);
    notice->setGeometry(du.Rect(40, 28, 136, 18));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(du.Rect(66, 58, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace orvex::app
