// The controller's identity in the report, for the commands that do not read it themselves.
// The record that start-up read costs the board nothing; the serial number and CRC go beyond
// the desktop program's command, so they are asked for only when a report was, never from a
// controller in boot mode.
#pragma once

namespace orvex {
struct StartUpResult;
struct System;
} // namespace orvex

namespace orvex::cli {

struct CliSession;
enum class Connection;

// How start-up left the connection, from its result and what it read.
Connection ConnectionAfterStartUp(const System& sys, const StartUpResult& started);

// The record start-up read, into the report.
void RecordController(CliSession& session);

// The serial number and CRC, read for the report when one was asked for and the controller
// runs its firmware; otherwise the report says why they were not read. A boot loader knows
// neither command.
void ReadSerialAndCrcForReport(CliSession& session);

} // namespace orvex::cli
