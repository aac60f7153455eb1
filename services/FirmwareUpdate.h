// Tools > Update Firmware: checks the BFW file, asks the operator, then drives the
// controller's boot loader block by block under a progress window.
#pragma once

#include <string>

namespace orvex {

class Operator;
class ProgressFactory;
struct System;

enum class UpdateResult {
    Completed,  // "Update complete" was shown
    NotStarted, // the file was refused, the version was older, or the operator said no
    Failed,     // the boot loader refused a step or a block
};

// Message boxes go to op (normally sys.op; a front end may pass one that shares the progress
// window's output); nothing is written to the log.
UpdateResult UpdateFirmware(System& sys, Operator& op, ProgressFactory& progress, const std::string& path);

} // namespace orvex
