/*
 * Wraps a firmware image in the BFW layout that sim/BootLoader.h describes. The image is cut into
 * fixed-size blocks, and each block goes into its own record after the header. PatternImage gives
 * a repeatable image of any length, for files that need content but no real firmware.
 * MakeFirmwareFile writes the same code length twice: once in the header and once in the update
 * descriptor. It writes the version twice as well: once in the descriptor and once as the file
 * version.
 */
#include "sim/MakeFirmwareFile.h"

#include <algorithm>
#include <numeric>

#include "services/FirmwareFile.h"
#include "sim/BootLoader.h"

namespace orvex::sim {

namespace {
// Stores the word low byte first at offset. The caller must leave room for both bytes.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
} // namespace

std::vector<uint8_t> PatternImage(size_t length)
{
    std::vector<uint8_t> image(length);
    for (size_t i = 0; i < length; ++i)
        image[i] = static_cast<uint8_t>(i * 167 + (i >> 8) + 0x5A);
    return image;
}

std::optional<std::vector<uint8_t>> MakeFirmwareFile(uint16_t version, std::span<const uint8_t> image)
{
    if (image.size() > FirmwareMaxCodeLength)
        return std::nullopt;
    // Rounds up, so a partial last block still gets a record. An empty image gives no records and
    // a file that is only the header.
    const size_t blocks = (image.size() + FirmwareBlockSize - 1) / FirmwareBlockSize;
    const uint16_t codeLength = static_cast<uint16_t>(image.size());
    const uint16_t payloadLength = static_cast<uint16_t>(blocks * FirmwareRecordSize);

    std::vector<uint8_t> bytes(FirmwareHeaderSize + payloadLength, 0);
    const uint8_t tag[] = {'B', 'F', 'W', 1, 0};
    std::copy(std::begin(tag), std::end(tag), bytes.begin());
    PutWord(bytes, HeaderCodeLength, codeLength);
    PutWord(bytes, HeaderPayloadLength, payloadLength);
    PutWord(bytes, HeaderUpdateDescriptor + DescriptorFirmwareVersion, version);
    PutWord(bytes, HeaderUpdateDescriptor + DescriptorCodeLength, codeLength);
    PutWord(bytes, HeaderFileVersion, version);

    for (size_t k = 0; k < blocks; ++k) {
        uint8_t* record = bytes.data() + FirmwareHeaderSize + k * FirmwareRecordSize;
        // Padding first means a short last block ends in 0xFF bytes. With a 100-byte image and
        // 64-byte blocks, the second record holds 36 image bytes and 28 bytes of 0xFF.
        std::fill_n(record, FirmwareBlockSize, 0xFF);
        const size_t from = k * FirmwareBlockSize;
        const size_t count = std::min<size_t>(FirmwareBlockSize, image.size() - from);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), count, record);
        // The 0xFF padding counts in the sum. Adding in unsigned and then narrowing keeps the sum
        // modulo 256.
        record[FirmwareBlockSize] = static_cast<uint8_t>(std::accumulate(record, record + FirmwareBlockSize, 0u));
    }
    return bytes;
}

} // namespace orvex::sim
