// How the reports spell versions, the serial number, the CRC values and signals: as the log
// shows them, so that a report and a log can be compared by eye.
#pragma once

#include <cstdint>
#include <string>

#include "services/Information.h"

namespace orvex::cli {

std::string VersionText(uint16_t version);                 // "1.52"
std::string SerialText(const StatusReply<16>& serial);     // "4F52-5658-...-7080"
std::string CrcText(const StatusReply<6>& crc);            // "1234 - 5678 - ABCD"
// Why a reply is not valid ("no reply", "status byte 01", ...); empty when it is.
template <std::size_t N>
std::string ReplyError(const StatusReply<N>& reply)
{
    if (!reply.complete)
        return "the reply broke off or did not come";
    if (reply.status < 0)
        return "no status byte";
    if (reply.status != 0)
        return "status byte " + std::to_string(reply.status);
    return "";
}
std::string SignalName(int signal); // "SIGINT", "SIGTERM"

} // namespace orvex::cli
