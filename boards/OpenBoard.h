// Turns a board URI into the port backend and the clock a front end runs on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Clock.h"
#include "port/PortBackend.h"

namespace orvex {

struct OpenedBoard {
    std::unique_ptr<PortBackend> backend;
    std::unique_ptr<Clock> ownedClock; // set when the backend does not bring its own
    Clock* clock = nullptr;            // the clock to run on: the board's, or ownedClock
    std::string note;                  // which access method is in use, when there is a choice
};

// The board URIs this build takes, as a help text: hw, ppdev, direct, sim[:OPTIONS],
// tcp:HOST:PORT and unix:PATH on Linux; hw, sim[:OPTIONS] and tcp:HOST:PORT on Windows.
extern const char* const BoardUriHelp;

// uri: one of BoardUriHelp's. lptNumber picks the device for the hardware kinds. nullopt and a
// one-line error for an unknown or malformed URI, or one that this build does not take.
std::optional<OpenedBoard> OpenBoard(const std::string& uri, int lptNumber, std::string& error);

} // namespace orvex
