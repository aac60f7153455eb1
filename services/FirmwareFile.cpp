#include "services/FirmwareFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/FileIo.h"

namespace orvex {

namespace {
uint16_t Word(const uint8_t* header, int offset)
{
    return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}
} // namespace

FirmwareFileStatus CheckFirmwareFile(uint64_t fileLength, std::span<const uint8_t> head, bool readFailed,
                                     FirmwareFile& file)
{
    file.payload.fill(0xFF);
    uint8_t header[FirmwareHeaderSize] = {};
    std::copy_n(head.begin(), std::min<size_t>(head.size(), FirmwareHeaderSize), header);
    file.header.codeLength = Word(header, HeaderCodeLength);
    file.header.payloadLength = Word(header, HeaderPayloadLength);
    std::copy_n(header + HeaderUpdateDescriptor, file.header.updateDescriptor.size(),
                file.header.updateDescriptor.begin());
    file.header.fileVersion = Word(header, HeaderFileVersion);

    // Unsigned 32-bit, as the file format has it: a file shorter than its header wraps and never matches.
    const uint32_t counted = static_cast<uint32_t>(std::min<uint64_t>(fileLength, FirmwareFileCap));
    if (counted - FirmwareHeaderSize != file.header.payloadLength)
        return FirmwareFileStatus::BadLength;

    file.blocks = (file.header.codeLength + FirmwareBlockSize - 1) / FirmwareBlockSize;
    if (head.size() > FirmwareHeaderSize) {
        const size_t available = std::min<size_t>(head.size(), FirmwareFileCap) - FirmwareHeaderSize;
        std::copy_n(head.begin() + FirmwareHeaderSize, std::min<size_t>(available, file.header.payloadLength),
                    file.payload.begin());
    }
    if (readFailed)
        return FirmwareFileStatus::ReadFailed;
    // More blocks would run the update past the end of the payload buffer.
    if (file.blocks > FirmwareMaxBlocks)
        return FirmwareFileStatus::TooLarge;
    return FirmwareFileStatus::Ok;
}

FirmwareFileStatus ReadFirmwareFile(const std::string& path, FirmwareFile& file, std::string* reason)
{
    std::string bytes;
    std::string error;
    if (!ReadRegularFile(path, FirmwareFileReadLimit, bytes, error)) {
        if (reason)
            *reason = error;
        // A regular file that opens but cannot be read whole (an I/O error, too large) is a
        // read error; anything else could not be opened. Only a regular file is opened here,
        // so this cannot block.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return FirmwareFileStatus::OpenFailed;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return FirmwareFileStatus::OpenFailed;
        std::fclose(f);
        return FirmwareFileStatus::ReadFailed;
    }
    const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        std::min<size_t>(bytes.size(), FirmwareFileCap));
    return CheckFirmwareFile(bytes.size(), head, false, file);
}

} // namespace orvex
