// The BFW firmware file: a 36-byte header, then records of 64 firmware bytes and one trailing
// byte. All multi-byte fields are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace orvex {

constexpr const char* FirmwareFileName = "orvexfw.bfw";
constexpr int FirmwareHeaderSize = 36;
constexpr int FirmwareBufferSize = 7104; // payload bytes kept; later bytes of a file are ignored
constexpr int FirmwareFileCap = FirmwareHeaderSize + FirmwareBufferSize;
constexpr int FirmwareBlockSize = 64;
constexpr int FirmwareRecordSize = FirmwareBlockSize + 1;
constexpr int FirmwareMaxBlocks = FirmwareBufferSize / FirmwareRecordSize;       // 109
constexpr int FirmwareMaxCodeLength = FirmwareMaxBlocks * FirmwareBlockSize;     // 6976

// Header offsets; the bytes between the fields are not interpreted.
enum FirmwareHeaderOffset : int {
    HeaderCodeLength = 5,
    HeaderPayloadLength = 7,
    HeaderUpdateDescriptor = 15,
    HeaderFileVersion = 31,
};

struct FirmwareHeader {
    uint16_t codeLength = 0;    // firmware bytes to program
    uint16_t payloadLength = 0; // bytes after the header
    std::array<uint8_t, 16> updateDescriptor{}; // handed to the boot loader unchanged
    uint16_t fileVersion = 0;   // coded like ControllerInfo::firmwareVersion
};

struct FirmwareFile {
    FirmwareHeader header;
    int blocks = 0; // 64-byte blocks that hold codeLength bytes
    // The payload as sent: 0xFF beyond payloadLength.
    std::array<uint8_t, FirmwareBufferSize> payload{};
};

enum class FirmwareFileStatus {
    Ok,
    OpenFailed,  // "Error open file"
    BadLength,   // "BFW file Error!": payloadLength is not the file length minus the header
    ReadFailed,  // "Error read file"
    TooLarge,    // codeLength needs more blocks than the payload buffer holds
};

// Checks what was read of a file: its length, its first bytes (at most FirmwareFileCap are
// looked at; fewer when the read stopped short) and whether the stream reported a read error.
FirmwareFileStatus CheckFirmwareFile(uint64_t fileLength, std::span<const uint8_t> head, bool readFailed,
                                     FirmwareFile& file);

// Opens path as raw bytes, reads it and checks it; anything but a regular file is OpenFailed.
FirmwareFileStatus ReadFirmwareFile(const std::string& path, FirmwareFile& file);

} // namespace orvex
