/*
 * Shows a modeless progress window over the owner's top-level window and keeps that owner disabled
 * while the window exists. Create disables the owner, builds the label, bar and Cancel button, and
 * shows the window centred on the owner. SetPos lets pending events run and then moves the bar.
 * DestroyWindow enables the owner again and deletes the window, and the destructor calls it, so
 * destroying the object undoes Create. The QPointer fields turn null if Qt deletes those widgets
 * first.
 */
#include "app/qt/ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/qt/DialogUnits.h"

namespace orvex::app {

namespace {

// Cancel, Esc and the close box leave it open: the operation underneath cannot be stopped.
class ProgressWindow final : public QDialog {
public:
    explicit ProgressWindow(QWidget* parent) : QDialog(parent) {}
    void reject() override {}
    void accept() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

ProgressDialog::ProgressDialog(int lower, int upper, QWidget* owner)
    : lower_(lower), upper_(upper), owner_(owner ? owner->window() : nullptr)
{
}

ProgressDialog::~ProgressDialog()
{
    DestroyWindow();
}

int ProgressDialog::Create(const std::string& caption)
{
    // Only an owner that was enabled is disabled and recorded, so DestroyWindow never enables an
    // owner that something else had disabled.
    if (owner_ && owner_->isEnabled()) {
        owner_->setEnabled(false);
        ownerDisabled_ = true;
    }

    auto* w = new ProgressWindow(owner_);
    w->setFont(DialogFont());
    const DialogUnits du(w->font());
    // Sizes and positions are given in dialog units and converted through DialogUnits, built from
    // the window's own font.
    w->setFixedSize(du.Size(214, 68));

    auto* status = new QLabel(w);
    status->setObjectName(QStringLiteral("status"));
    status->setAlignment(Qt::AlignCenter);
    status->setGeometry(du.Rect(8, 9, 199, 8));

    auto* bar = new QProgressBar(w);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setTextVisible(false);
    bar->setGeometry(du.Rect(9, 26, 196, 11));
    // The bar takes its range as two unsigned 16-bit values.
    bar->setRange(static_cast<uint16_t>(lower_), static_cast<uint16_t>(upper_));
    // The bar starts empty, at its minimum.
    bar->setValue(bar->minimum());

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), w);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setDefault(true);
    cancel->setGeometry(du.Rect(81, 46, 51, 15));
    QObject::connect(cancel, &QPushButton::clicked, w, &QDialog::reject);

    window_ = w;
    bar_ = bar;
    // The owner is disabled, and a disabled parent would disable its child windows too.
    w->setEnabled(true);
    w->setWindowTitle(QString::fromStdString(caption));
    // Puts the window's centre on the owner's centre.
    if (owner_)
        w->move(owner_->geometry().center() - w->rect().center());
    w->show();
    w->raise();
    w->activateWindow();
    // Always reports success.
    return 1;
}

void ProgressDialog::SetPos(int position)
{
    // Runs pending events first, so the window repaints while the caller stays busy in its own
    // loop.
    QCoreApplication::processEvents();
    // bar_ is null before Create and after the window is gone. The position is clamped into the
    // range: with a range of 0..100, 150 shows as 100.
    if (bar_)
        bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

void ProgressDialog::DestroyWindow()
{
    if (ownerDisabled_ && owner_)
        owner_->setEnabled(true);
    ownerDisabled_ = false;
    // Deleting the window also deletes its label and bar, which nulls bar_. When window_ is
    // already null this does nothing, so a second call is harmless.
    delete window_.data();
}

std::unique_ptr<::orvex::ProgressDialog> ProgressDialogFactory::MakeProgress(int lower, int upper, int)
{
    // The step argument is dropped, since the bar only moves through SetPos.
    return std::make_unique<ProgressDialog>(lower, upper, owner_);
}

} // namespace orvex::app
