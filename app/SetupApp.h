// The application object: the settings file, the start-up in its order and the end of the run.
#pragma once

#include <memory>
#include <string>

#include "app/SettingsFile.h"

namespace orvex {
struct System;
}

namespace orvex::app {

class DesktopOperator;
class MainDialog;

class SetupApp {
public:
    SetupApp(const std::string& programPath, System& sys, DesktopOperator& op);
    ~SetupApp();

    // The whole run: start, the main window until it closes, finish. The exit code: 1 when
    // port access could not be set up, else 0.
    int Run();

    // Start-up up to the main window's first showing; false after the fatal error (nothing
    // is written then).
    bool Start();
    // After the main window has closed: destroys it (closing the port connection), then
    // writes the settings.
    void Finish();

    MainDialog* mainDialog() const { return mainDialog_.get(); }
    const Settings& settings() const { return settings_; }

private:
    System& sys_;
    DesktopOperator& op_;
    std::string settingsFile_;
    Settings settings_;
    std::unique_ptr<MainDialog> mainDialog_;
};

} // namespace orvex::app
