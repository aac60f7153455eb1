/*
 * Builds the main window and its logic, then runs them in order. Start creates the window, then
 * the logic over it, then hands the logic to the window and starts it. Run shows the window
 * modally until it closes, then Finish hides it and lets the logic finish.
 */
#include "app/qt/SetupApp.h"

#include "app/MainWindowLogic.h"
#include "app/qt/MainDialog.h"

namespace orvex::app {

SetupApp::SetupApp(SettingsStore store, System& sys, DesktopOperator& op)
    : store_(std::move(store)), sys_(sys), op_(op)
{
}

SetupApp::~SetupApp()
{
    // The logic closes the port connection; the window goes after it.
    logic_.reset();
    mainDialog_.reset();
}

const Settings& SetupApp::settings() const
{
    // Valid only after a successful Start, while logic_ exists.
    return logic_->settings();
}

bool SetupApp::Start()
{
    // The window comes first because the logic's constructor takes a reference to it.
    mainDialog_ = std::make_unique<MainDialog>();
    logic_ = std::make_unique<MainWindowLogic>(sys_, *mainDialog_, op_, store_);
    mainDialog_->SetLogic(*logic_);
    if (!logic_->Start()) {
        // On failure the logic is released before the window, in the same order as in the
        // destructor.
        logic_.reset();
        mainDialog_.reset();
        return false;
    }
    return true;
}

void SetupApp::Finish()
{
    mainDialog_->hide();
    logic_->Finish();
}

int SetupApp::Run()
{
    if (!Start())
        return 1;
    // exec blocks until the dialog closes.
    mainDialog_->exec();
    Finish();
    return 0;
}

} // namespace orvex::app
