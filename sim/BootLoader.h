// The boot loader's firmware update: 3 opens it (answer 'A'), 70, 87 and 85 unlock it in that
// order (no answer), 52 takes the update descriptor, the block count and the blocks.
//
// This board's update descriptor: the new firmware version and the code length, both
// little-endian words at the offsets below; the other bytes are not used. Each block is 64 image bytes and
// a trailing byte, which is kept with the block but not checked. Accepting the descriptor
// erases the firmware (version 0, as in boot-loader mode). A block is answered with 0 once it
// is programmed; the reset pulse that the host sends after a block that did not take drops
// what came of the current block and the sequence waits for the next one, so that the final
// reply then reports the image incomplete (1). Only an update whose blocks all took and whose
// final reply is 0 installs the image and its version. Any other reset ends the sequence.
#pragma once

namespace orvex::sim {

class Controller;

enum UpdateDescriptorOffset : int {
    DescriptorFirmwareVersion = 0,
    DescriptorCodeLength = 2,
};

void RegisterBootLoaderCommands(Controller& controller);

} // namespace orvex::sim
