// Which files the relay answers for, from its environment: ORVEX_RELAY holds PATH=URI pairs
// separated by spaces, one board each; ORVEX_RELAY_DROP holds PATH=N pairs: the connection to
// that path's board is closed after N register accesses, as if the board were pulled.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvex::kernel {

struct RelayedDevice {
    std::string path;
    std::string uri;
    long dropAfter = -1; // accesses before the board is dropped; -1: never
};

// The devices, or nullopt with a one-line reason (a malformed pair, a drop for no device).
std::optional<std::vector<RelayedDevice>> ParseRelayConfig(const std::string& boards, const std::string& drops,
                                                           std::string& error);

} // namespace orvex::kernel
