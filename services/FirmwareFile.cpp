#include "services/FirmwareFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace orvex {

namespace {
uint16_t Word(const uint8_t* header, int offset)
{
    return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}

// The length by seeking to the end; -1 when the stream cannot tell (a pipe, for one).
long long StreamLength(std::FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return length;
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

FirmwareFileStatus ReadFirmwareFile(const std::string& path, FirmwareFile& file)
{
    // A FIFO would hold the open until someone writes to it, a device would be read forever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return FirmwareFileStatus::OpenFailed;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return FirmwareFileStatus::OpenFailed;
    const long long length = StreamLength(f.get());
    if (length < 0)
        return FirmwareFileStatus::ReadFailed;
    std::vector<uint8_t> head(FirmwareFileCap);
    head.resize(std::fread(head.data(), 1, head.size(), f.get()));
    const bool readFailed = std::ferror(f.get()) != 0;
    return CheckFirmwareFile(static_cast<uint64_t>(length), head, readFailed, file);
}

} // namespace orvex
