// Start-up of port access and the connection with the controller on the chosen port.
#pragma once

namespace orvex {

struct System;

int InitPortAccess(System& sys);                            // 0 ok, 1 refused, 2 no port
int OpenPortConnection(System& sys, int portIndex, int mode); // 1: no working controller
int CheckController(System& sys);
int ClosePortConnection(System& sys);

} // namespace orvex
