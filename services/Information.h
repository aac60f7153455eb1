// Tools > Information: the controller's identity, serial number and CRC values into the log.
#pragma once

namespace orvex {

class Log;
struct System;

void ShowInformation(System& sys, Log& log);

} // namespace orvex
