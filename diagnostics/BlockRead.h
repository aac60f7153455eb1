// The bulk read of the test core's memory, in checksummed chunks.
#pragma once

#include <cstdint>

namespace orvex {

struct System;

constexpr int BlockReadChunk = 35000; // bytes per request

// Reads length bytes into buffer (command 0x09 with selector). 0 when every chunk arrived
// whole with its checksum; nonzero otherwise, each failure also shown in a message box.
int GetFPGABlk(System& sys, uint8_t* buffer, int selector, int length);

} // namespace orvex
