// The modeless progress window over the main window, which it disables while it is open.
#pragma once

#include "app/win32/WinApi.h"
#include "base/Progress.h"

namespace orvex::app::win32 {

class ProgressWindow final : public ProgressDialog {
public:
    ProgressWindow(HINSTANCE instance, HWND owner, int lower, int upper, int step);
    ~ProgressWindow() override;

    int Create(const std::string& caption) override;
    void SetStep(int step) override;
    void SetPos(int position) override;
    void DestroyWindow() override;

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND hwnd);

    HINSTANCE instance_;
    HWND owner_;
    int lower_;
    int upper_;
    int step_;
    bool ownerDisabled_ = false;
    HWND window_ = nullptr;
    HWND bar_ = nullptr;
};

class ProgressWindowFactory final : public ProgressFactory {
public:
    explicit ProgressWindowFactory(HINSTANCE instance) : instance_(instance) {}
    // The main window, once it exists.
    void SetOwner(HWND owner) { owner_ = owner; }
    std::unique_ptr<ProgressDialog> MakeProgress(int lower, int upper, int step) override;

private:
    HINSTANCE instance_;
    HWND owner_ = nullptr;
};

} // namespace orvex::app::win32
