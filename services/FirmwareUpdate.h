// Tools > Update Firmware: checks the BFW file, asks the operator, then drives the
// controller's boot loader block by block under a progress window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvex {

class Operator;
class ProgressFactory;
struct FirmwareFile;
struct System;

enum class UpdateResult {
    Completed,  // "Update complete" was shown
    NotStarted, // the file was refused, the version was older, or the operator said no
    Failed,     // the boot loader refused a step or a block
};

// What an update did, for a caller that keeps a record of it.
struct UpdateRecord {
    std::string fileError;      // why the file could not be read, as the system put it
    bool fileAccepted = false;  // the file passed its checks; its header fields follow
    uint16_t fileVersion = 0;
    int blocks = 0;
    int blocksSent = 0;         // blocks whose bytes went out, acknowledged or not
    std::optional<uint16_t> finalVersion; // firmwareVersion from the closing ReadInfo
};

// In each operation, message boxes go to op (normally sys.op; a front end may pass one that
// shares the progress window's output); nothing is written to the log.

// Reads and checks the file at path; a file that cannot be used gets its box. Sends nothing,
// so a caller may speak to the controller between this and the update of the file.
bool AcceptFirmwareFile(Operator& op, const std::string& path, FirmwareFile& file, UpdateRecord& record);

// The version check, the question and the update, for a file that AcceptFirmwareFile took.
UpdateResult UpdateFirmware(System& sys, Operator& op, ProgressFactory& progress, const FirmwareFile& file,
                            UpdateRecord* record = nullptr);

// The command: the file at path, then its update.
UpdateResult UpdateFirmware(System& sys, Operator& op, ProgressFactory& progress, const std::string& path,
                            UpdateRecord* record = nullptr);

} // namespace orvex
