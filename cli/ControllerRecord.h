// The controller's identity into the report for the commands that do not read it themselves:
// the record that start-up read, and the serial number and CRC read quietly.
#pragma once

namespace orvex::cli {

struct CliSession;

void RecordController(CliSession& session);

} // namespace orvex::cli
