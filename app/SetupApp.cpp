/*
 * Runs the program once: Start builds the main dialog and loads the settings from the file named
 * after the program, Run shows the dialog modally, and Finish destroys the dialog before writing
 * the settings back; a failed start drops the dialog and skips the save.
 */
#include "app/SetupApp.h"

#include "app/MainDialog.h"

namespace orvex::app {

SetupApp::SetupApp(const std::string& programPath, System& sys, DesktopOperator& op)
    : sys_(sys), op_(op), settingsFile_(SettingsFilePath(programPath))
{
}

SetupApp::~SetupApp() = default;

bool SetupApp::Start()
{
    mainDialog_ = std::make_unique<MainDialog>(sys_, op_, settings_);
    settings_ = LoadSettings(settingsFile_);
    if (!mainDialog_->Initialise()) {
        mainDialog_.reset();
        return false;
    }
    return true;
}

void SetupApp::Finish()
{
    mainDialog_.reset();
    SaveSettings(settingsFile_, settings_);
}

int SetupApp::Run()
{
    if (!Start())
        return 1;
    mainDialog_->exec();
    Finish();
    return 0;
}

} // namespace orvex::app
