// The progress window of long operations: modeless, with a bar, over the main window, which
// it keeps disabled while it is open.
#pragma once

#include <QPointer>
#include <QWidget>

#include "base/Progress.h"

class QProgressBar;

namespace orvex::app {

class ProgressDialog final : public ::orvex::ProgressDialog {
public:
    // owner: the window to disable (its top-level window is used); may be null.
    ProgressDialog(int lower, int upper, QWidget* owner);
    ~ProgressDialog() override;

    int Create(const std::string& caption) override;
    // The bar has no step increment of its own: it only moves by SetPos.
    void SetStep(int) override {}
    void SetPos(int position) override;
    void DestroyWindow() override;

    // The open window, or null: for the owner's tests and for screenshots.
    QWidget* window() const { return window_; }

private:
    int lower_;
    int upper_;
    bool ownerDisabled_ = false;
    QPointer<QWidget> owner_;
    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
};

class ProgressDialogFactory final : public ProgressFactory {
public:
    explicit ProgressDialogFactory(QWidget* owner) : owner_(owner) {}
    std::unique_ptr<::orvex::ProgressDialog> MakeProgress(int lower, int upper, int step) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace orvex::app
