// The application object: the start-up in its order, the main window until it closes, and the
// end of the run.
#pragma once

#include <memory>

#include "app/SettingsStore.h"

namespace orvex {
struct System;
}

namespace orvex::app {

class DesktopOperator;
class MainDialog;
class MainWindowLogic;

class SetupApp {
public:
    SetupApp(SettingsStore store, System& sys, DesktopOperator& op);
    ~SetupApp();

    // The whole run: start, the main window until it closes, finish. The exit code: 1 when
    // port access could not be set up, else 0.
    int Run();

    // Start-up up to the main window's first showing; false after the fatal error (nothing
    // is written then).
    bool Start();
    // After the main window has closed: closes the port connection, writes the settings and
    // destroys the window.
    void Finish();

    // After a successful Start.
    MainDialog* mainDialog() const { return mainDialog_.get(); }
    const Settings& settings() const;

private:
    SettingsStore store_;
    System& sys_;
    DesktopOperator& op_;
    std::unique_ptr<MainDialog> mainDialog_;
    std::unique_ptr<MainWindowLogic> logic_;
};

} // namespace orvex::app
