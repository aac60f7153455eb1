/*
 * Places one byte of the 16-byte identity reply into the field that covers its offset; ReadInfo
 * calls it once per byte as the reply arrives, and offsets outside 0..15 change nothing.
 */
#include "link/ControllerInfo.h"

namespace orvex {

namespace {

template <typename T>
void StoreLittleEndian(T& field, int index, uint8_t value)
{
    const int shift = 8 * index;
    // Only byte position index of the field is replaced: storing 0x34 at index 1 of 0x0012 gives
    // 0x3412.
    field = static_cast<T>((field & ~(T(0xFF) << shift)) | (T(value) << shift));
}

} // namespace

void ControllerInfo::StoreByte(int offset, uint8_t value)
{
    if (offset < 0)
        return;
    if (offset < 2)
        StoreLittleEndian(bootVersion, offset, value);
    else if (offset < 4)
        StoreLittleEndian(firmwareVersion, offset - 2, value);
    else if (offset < 6)
        StoreLittleEndian(ramSizeKb, offset - 4, value);
    else if (offset < 10)
        StoreLittleEndian(mcuSpeed, offset - 6, value);
    else if (offset < 14)
        StoreLittleEndian(fpgaSpeed, offset - 10, value);
    else if (offset < Size)
        StoreLittleEndian(unused, offset - 14, value);
}

} // namespace orvex
