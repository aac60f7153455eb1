// libFuzzer target for the BFW file reader: any bytes, as a whole file and as a file whose
// length the stream reports differently from what could be read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "services/FirmwareFile.h"

namespace {
// What the update relies on once a file is accepted.
void CheckAccepted(const orvex::FirmwareFile& file)
{
    using namespace orvex;
    if (file.blocks > FirmwareMaxBlocks || file.blocks * FirmwareRecordSize > FirmwareBufferSize)
        __builtin_trap();
    for (size_t i = file.header.payloadLength; i < file.payload.size(); ++i)
        if (file.payload[i] != 0xFF)
            __builtin_trap();
}

void Run(uint64_t fileLength, std::span<const uint8_t> head, bool readFailed)
{
    static orvex::FirmwareFile file;
    if (orvex::CheckFirmwareFile(fileLength, head, readFailed, file) == orvex::FirmwareFileStatus::Ok)
        CheckAccepted(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    Run(size, bytes, false);
    if (size >= 3)
        Run(static_cast<uint64_t>(data[0] | data[1] << 8 | data[2] << 16), bytes.subspan(3), (data[0] & 1) != 0);
    return 0;
}
