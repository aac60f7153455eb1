// SIGINT and SIGTERM as "Stop!": the first one sets the flag that the run reads at its stop
// points and ends every wait on the board (the run's deadline reads it too); a second one
// ends the process at once with 128 + its number.
#pragma once

namespace orvex::cli {

void InstallStopSignals();

// The signal that asked the run to stop, or 0.
int StopSignal();

} // namespace orvex::cli
