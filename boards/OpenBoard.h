// Turns a board URI into the port backend and the clock a front end runs on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Clock.h"
#include "port/PortBackend.h"
#include "port/RunDeadline.h"

namespace orvex {

struct OpenedBoard {
    // Declared before the backend, so that it goes after it: a trace reads the clock to its end.
    std::unique_ptr<Clock> ownedClock; // set when the backend does not bring its own
    std::unique_ptr<PortBackend> backend;
    Clock* clock = nullptr; // the clock to run on: the board's, or ownedClock
    std::string note;       // which access method is in use, when there is a choice
};

// The board URIs this build takes, as a help text: hw, ppdev, direct, sim[:OPTIONS],
// tcp:HOST:PORT and unix:PATH on Linux; hw, sim[:OPTIONS] and tcp:HOST:PORT on Windows.
extern const char* const BoardUriHelp;

// What a front end may ask of the board beyond its URI.
struct BoardOptions {
    std::string tracePath;          // record every register access there (--trace); empty: no trace
    RunDeadline* deadline = nullptr; // past it the board counts as lost (--timeout); must outlive the board
};

// uri: one of BoardUriHelp's. lptNumber picks the device for the hardware kinds. nullopt and a
// one-line error for an unknown or malformed URI, one that this build does not take, or a
// trace file that cannot be written.
std::optional<OpenedBoard> OpenBoard(const std::string& uri, int lptNumber, std::string& error,
                                     const BoardOptions& options = {});

} // namespace orvex
