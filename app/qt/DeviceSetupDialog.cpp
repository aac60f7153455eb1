/*
 * Shows the Device Setup box: a disabled model box with one entry, plus the port box and the mode
 * box, all filled and preselected from DeviceSetup. A mode the user picks is passed on at once
 * through ModeChosen, while the port row is read only when OK is pressed. The dialog closes only
 * when DeviceSetup::Accept agrees.
 */
#include "app/qt/DeviceSetupDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/DeviceSetup.h"
#include "app/qt/DialogUnits.h"

namespace orvex::app {

DeviceSetupDialog::DeviceSetupDialog(DeviceSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    setWindowTitle(QStringLiteral("Device Setup"));
    setFont(DialogFont());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const DialogUnits du(font());
    setFixedSize(du.Size(132, 103));

    const auto label = [&](const char* text, QRect rect) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(rect);
    };
    label("Model", du.Rect(13, 16, 28, 10));
    label("Port", du.Rect(13, 37, 28, 10));
    label("Mode", du.Rect(13, 56, 28, 10));

    auto* modelList = new QComboBox(this);
    // The object names let each widget be looked up with findChild.
    modelList->setObjectName(QStringLiteral("modelList"));
    modelList->setGeometry(du.Rect(48, 14, 68, 12));
    modelList->addItem(QString::fromLatin1(DeviceSetup::Model));
    modelList->setEnabled(false);

    portList_ = new QComboBox(this);
    portList_->setObjectName(QStringLiteral("portList"));
    portList_->setGeometry(du.Rect(48, 35, 68, 12));

    modeList_ = new QComboBox(this);
    modeList_->setObjectName(QStringLiteral("modeList"));
    modeList_->setGeometry(du.Rect(48, 55, 68, 12));
    for (const std::string& name : DeviceSetup::ModeNames())
        modeList_->addItem(QString::fromStdString(name));
    modeList_->setCurrentIndex(setup_.InitialModeRow());
    // activated fires only on a user's choice, so the preselection above never reports a mode
    // change.
    connect(modeList_, &QComboBox::activated, this, [this](int row) { setup_.ModeChosen(row); });

    for (const std::string& row : setup_.PortRows())
        portList_->addItem(QString::fromStdString(row));
    portList_->setCurrentIndex(setup_.InitialPortRow());
    modelList->setCurrentIndex(0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.Rect(40, 80, 50, 14));
    connect(ok, &QPushButton::clicked, this, &DeviceSetupDialog::accept);
}

void DeviceSetupDialog::accept()
{
    // On false the dialog stays open for another choice; Escape and the close box go through
    // reject and never reach Accept.
    if (setup_.Accept(portList_->currentIndex(), modeList_->currentIndex()))
        QDialog::accept();
}

} // namespace orvex::app
