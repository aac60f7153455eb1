// The start-up of every front end: port access, then the connection on the stored port and
// mode, each with its message.
#pragma once

#include <string>

namespace orvex {

struct System;

struct StartUpResult {
    bool portAccess = false;      // false: "Error load hardware driver!" was shown; nothing else ran
    bool controllerFound = false; // false: "Hardware not detected!" was shown (or port access failed)
    std::string refusalReason;    // the backend's reason when port access or the port was refused
};

// InitPortAccess, then OpenPortConnection with portIndex and mode. The refusal reason is only
// returned: each front end says it in its own way, after the messages shown here.
StartUpResult StartUp(System& sys, int portIndex, int mode);

} // namespace orvex
