// The progress seam: the operations of the progress window, as the firmware update uses them.
#pragma once

#include <memory>
#include <string>

namespace orvex {

class ProgressDialog {
public:
    virtual ~ProgressDialog() = default;
    // Shows the window over the main window, which it disables; 1 on success, 0 on failure.
    virtual int Create(const std::string& caption) = 0;
    virtual void SetStep(int step) = 0;
    // Runs pending events, then moves the bar.
    virtual void SetPos(int position) = 0;
    // Re-enables the owner if Create disabled it, then closes the window. Safe to call twice.
    virtual void DestroyWindow() = 0;
};

class ProgressFactory {
public:
    virtual ~ProgressFactory() = default;
    // The constructor of the progress window: stores the range and step; no window yet.
    virtual std::unique_ptr<ProgressDialog> MakeProgress(int lower, int upper, int step) = 0;
};

} // namespace orvex
