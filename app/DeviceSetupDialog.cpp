/*
 * Builds the Device Setup dialog at a fixed size in dialog units, with a disabled model box
 * holding one entry, a port box and a mode box. The port box is filled from ListSelectablePorts,
 * and portLpt_ records each row's LPT number in the same order, so a row maps back to a port.
 * Choosing a mode switches the link at once through ModeChosen. OK stores the mode and then the
 * port in the settings, and closes only when a port row is selected.
 */
#include "app/DeviceSetupDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "link/System.h"
#include "port/PortListing.h"

namespace orvex::app {

DeviceSetupDialog::DeviceSetupDialog(System& sys, Settings& settings, QWidget* parent)
    : QDialog(parent), sys_(sys), settings_(settings), mode_(settings.LinkMode)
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

    modelList_ = new QComboBox(this);
    modelList_->setObjectName(QStringLiteral("modelList"));
    modelList_->setGeometry(du.Rect(48, 14, 68, 12));
    modelList_->addItem(QStringLiteral("TNX2570B"));
    modelList_->setEnabled(false);

    portList_ = new QComboBox(this);
    portList_->setObjectName(QStringLiteral("portList"));
    portList_->setGeometry(du.Rect(48, 35, 68, 12));

    modeList_ = new QComboBox(this);
    modeList_->setObjectName(QStringLiteral("modeList"));
    modeList_->setGeometry(du.Rect(48, 55, 68, 12));
    modeList_->addItems({QStringLiteral("BiDir"), QStringLiteral("EPP")});
    // A stored mode of 0 or 1 selects that row; any other value leaves the box with no selection.
    modeList_->setCurrentIndex(mode_ == 0 || mode_ == 1 ? mode_ : -1);
    // Qt emits activated only for a choice the user makes, so the initial setCurrentIndex above
    // does not switch the link.
    connect(modeList_, &QComboBox::activated, this, &DeviceSetupDialog::ModeChosen);

    int selected = -1;
    for (const PortListEntry& entry : ListSelectablePorts(sys_.ParallelPortList)) {
        // PortIndex is zero-based while LPT numbers start at 1: a stored 1 selects the LPT2 entry.
        if (entry.lptNumber - 1 == settings_.PortIndex)
            selected = portList_->count();
        portList_->addItem(QString::fromStdString(entry.text));
        portLpt_.push_back(entry.lptNumber);
    }
    // Stays -1 when the stored port is not listed, so OK holds the dialog open until a port is
    // picked.
    portList_->setCurrentIndex(selected);
    modelList_->setCurrentIndex(0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.Rect(40, 80, 50, 14));
    connect(ok, &QPushButton::clicked, this, &DeviceSetupDialog::accept);
}

void DeviceSetupDialog::ModeChosen(int position)
{
    mode_ = position;
    sys_.link.SelectLinkMode(mode_);
}

void DeviceSetupDialog::accept()
{
    // Reads the box rather than relying on mode_, so the mode shown at OK is the one stored.
    mode_ = modeList_->currentIndex();
    // Stored before the port check, and kept when that check holds the dialog open.
    settings_.LinkMode = mode_;
    const int port = portList_->currentIndex();
    if (port < 0)
        return;
    // Turns the row back into the zero-based index: the LPT1 row stores 0.
    settings_.PortIndex = portLpt_[static_cast<size_t>(port)] - 1;
    QDialog::accept();
}

} // namespace orvex::app
