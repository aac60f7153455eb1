/*
 * Formats versions, serial numbers, CRCs and signals as text for the reports.
 */
#include "cli/ReportText.h"

#include <csignal>

#include "base/Format.h"

namespace orvex::cli {

std::string VersionText(uint16_t version)
{
    // The high byte is the major part and the low byte the minor, both in hex: 0x152 gives "1.52".
    return Format("%X.%02X", version >> 8, version & 0xFF);
}

std::string SerialText(const StatusReply<16>& serial)
{
    std::string text;
    for (std::size_t i = 0; i < serial.bytes.size(); ++i) {
        // A dash before every second byte gives groups of four hex digits.
        if (i > 0 && i % 2 == 0)
            text += '-';
        text += Format("%02X", serial.bytes[i]);
    }
    return text;
}

std::string CrcText(const StatusReply<6>& crc)
{
    const auto& c = crc.bytes;
    // The bytes print in swapped pairs: 3 and 2, then 1 and 0, then 5 and 4.
    return Format("%02X%02X - %02X%02X - %02X%02X", c[3], c[2], c[1], c[0], c[5], c[4]);
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
    }
}

} // namespace orvex::cli
