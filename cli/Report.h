// What one run of orvex found, for --json and --junit: filled in as the run goes and written
// on every way out, a failed start-up and a stopped run included.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostics/TestRunCommands.h"
#include "link/ControllerInfo.h"
#include "services/FirmwareUpdate.h"
#include "services/Information.h"

namespace orvex::cli {

// How start-up left the connection with the controller.
enum class Connection {
    NotOpened,    // start-up did not get that far
    Detected,
    NotDetected,  // "Hardware not detected!"
    BootMode,     // the controller answered in boot-loader mode
    PortNotFound, // "Selected port not detected!"
};

struct ReportMessage {
    std::string kind; // "error", "warning" or "question", as on standard error
    std::string text;
};

struct UpdateReport {
    std::string file;
    std::string result; // "completed", "not started" or "failed"
    UpdateRecord record;
};

struct Report {
    std::string command; // "test", "info" or "update"
    std::string startTime;
    std::string endTime;
    std::string host;
    std::string boardUri;
    int port = 1;
    std::string mode;

    bool portAccess = false;
    std::string startupFailure; // why the run could not start; empty when it did
    Connection connection = Connection::NotOpened;

    // The controller as start-up (or info) read it, and its serial number and CRC when they
    // were read; else why not ("controller in boot mode", "firmware file refused", ...).
    std::optional<ControllerInfo> controller;
    std::optional<SerialAndCrc> serialAndCrc;
    std::string serialAndCrcNotRead;

    std::vector<ReportMessage> messages; // every message box, in order
    std::vector<std::string> notes;      // every "orvex: " line, without the prefix

    std::vector<unsigned> requestedTests;
    double timerTolerancePercent = 2;
    std::vector<TestRecord> tests;

    std::optional<UpdateReport> update;

    int stopSignal = 0; // the signal that stopped the run; 0 when none did
    int exitStatus = 0;
};

} // namespace orvex::cli
