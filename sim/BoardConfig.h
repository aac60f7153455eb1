// What a virtual board is: its identity and the faults it is told to show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::sim {

struct BoardIdentity {
    uint16_t bootVersion = 0x0105;
    uint16_t firmwareVersion = 0x0152;
    uint16_t ramSizeKb = 128;
    uint32_t mcuSpeed = 16000000;
    uint32_t fpgaSpeed = 40000000;
    std::array<uint8_t, 16> serial{0x4F, 0x52, 0x56, 0x58, 0x00, 0x01, 0x02, 0x03,
                                   0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    uint8_t serialStatus = 0;
    std::array<uint8_t, 6> crc{0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
    uint8_t crcStatus = 0;
    // The firmware image in flash as the last update wrote it; empty until then.
    std::vector<uint8_t> firmware;
};

// A block of the firmware update answered with value instead of 0; -1 = not answered.
struct BlockAck {
    int block = 0;
    int value = -1;
};

// The boot loader's answers in the update sequence, and the faults it is told to show.
struct BootLoaderConfig {
    int openReply = 'A';         // the reply to command 3; -1 = none
    int noiseAfter = -1;         // 70, 87 or 85: a stray byte follows that command
    int descriptorNoise = -1;    // a stray byte is pending before descriptor byte N (0..15)
    int descriptorReply = 0;     // 0 accepts the descriptor; -1 = no reply
    std::vector<BlockAck> blockAcks;
    int noisyBlock = -1;         // the block with a stray byte after its data byte noiseAt
    int noiseAt = 0;
    int finalReply = 0;          // the reply after the last block; -1 = none
    uint32_t writeTimeUs = 3000; // programming one block; its acknowledgement follows
};

// A fault on the replies to one command code.
struct ReplyFault {
    int command = -1;    // command code; -1 = any
    int occurrence = 0;  // 0 = every time, n = only the n-th time the code is received
    int cutAfter = -1;   // reply bytes delivered before the reply breaks off; -1 = no cut
    int corruptAt = -1;  // index of the reply byte replaced; -1 = none
    uint8_t corruptValue = 0;
};

// A static RAM cell that reads wrong after the test core has filled the memory.
struct RamFault {
    uint32_t offset = 0; // within the 128 KB bank the tests read
    uint8_t value = 0;
    int pass = 0;        // 1: after the pattern-one fill, 2: after the pattern-two fill, 0: both
};

struct BoardConfig {
    BoardIdentity identity;
    bool silent = false;           // no controller: PE never rises, nothing is answered
    std::vector<ReplyFault> replyFaults;
    int echoWrongAt = -1;          // echo mode (26): index of the echoed byte returned + 1
    BootLoaderConfig bootLoader;
    // The port lines themselves: status bits that read 1 or 0 whatever the controller does.
    uint8_t statusStuckHigh = 0;
    uint8_t statusStuckLow = 0;
    long takeBytes = -1;           // PE stays low once the controller has taken this many bytes
    // The port chip. By default it has an ECR and runs an EPP cycle only when the control
    // lines are released and the data lines face the way the byte goes.
    bool hasEcr = true;            // without one, base+0x402 floats and EPP cycles are always on
    bool eppAnyControl = false;    // EPP cycles run whatever the control register holds
    // The peripherals and the test cores' logic.
    unsigned timerUnitMicros = 1000; // command 0x0C waits its argument times this
    bool serialLoopback = false;     // the serial transmit line wired to the receive line
    unsigned generatorChanges = 1000; // level changes over 20000 samples of the generator
    uint16_t inputsStuckHigh = 0;    // input lines that read 1 at either pull-up level
    uint16_t inputsStuckLow = 0;     // input lines that read 0 at either pull-up level
    bool ram512k = false;            // the larger memory is fitted
    std::vector<RamFault> ramFaults;
    uint8_t ramCoreSignature = 0x54; // what register 6 reads with RamTestCore loaded
    // Parallel ports the board's machine has, by LPT number (0 = absent).
    std::array<uint16_t, 9> ports{0, 0x378, 0, 0, 0, 0, 0, 0, 0};
};

// Parses "key=value,key=value,flag" as given after "sim:" or to orvex-board; nullopt and a
// message in error on a bad key or value.
std::optional<BoardConfig> ParseBoardConfig(const std::string& text, std::string& error);

} // namespace orvex::sim
