/*
 * Turns the relay's two environment strings into a device list. Words splits text at spaces and
 * SplitPair cuts a word at its first '='. ParseRelayConfig builds one RelayedDevice per board
 * word, then applies each drop word to the device with the same path. The first bad word ends the
 * parse with nullopt and a message quoting that word.
 */
#include "tests/kernel/RelayConfig.h"

#include <cstdlib>

namespace orvex::kernel {

namespace {

// The words of text between spaces. No stream: the relay parses this inside QEMU's first
// open(), where a stream's locale set-up would open files through that very call.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    // find_first_not_of skips each run of spaces, so leading, doubled and trailing spaces make no
    // empty words: " a  b " gives a and b. At the last word find returns npos, substr takes the
    // rest of the text and the loop ends.
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

bool SplitPair(const std::string& word, std::string& key, std::string& value)
{
    const size_t eq = word.find('=');
    // Refuses a word with no '=', an empty key ("=x") or an empty value ("x="). Any later '='
    // stays in the value, so a=b=c gives key a and value b=c.
    if (eq == 0 || eq == std::string::npos || eq + 1 == word.size())
        return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

} // namespace

std::optional<std::vector<RelayedDevice>> ParseRelayConfig(const std::string& boards, const std::string& drops,
                                                           std::string& error)
{
    std::vector<RelayedDevice> devices;
    // Board words are not checked against each other, so two words with the same path both become
    // devices.
    for (const std::string& word : Words(boards)) {
        RelayedDevice device;
        if (!SplitPair(word, device.path, device.uri)) {
            error = "ORVEX_RELAY: \"" + word + "\" is not PATH=URI";
            return std::nullopt;
        }
        devices.push_back(device);
    }
    for (const std::string& word : Words(drops)) {
        std::string path;
        std::string count;
        char* end = nullptr;
        const long n = SplitPair(word, path, count) ? std::strtol(count.c_str(), &end, 10) : -1;
        // strtol stops at the first non-digit, so "12x" gives 12 with end on 'x' and is refused.
        // Zero and negative counts are refused too, and a word SplitPair rejects arrives here as
        // -1.
        if (n <= 0 || !end || *end) {
            error = "ORVEX_RELAY_DROP: \"" + word + "\" is not PATH=N with N above 0";
            return std::nullopt;
        }
        RelayedDevice* device = nullptr;
        // There is no break, so if two boards share a path the last one gets the drop. A repeated
        // drop word for one path overwrites the earlier count.
        for (RelayedDevice& d : devices) {
            if (d.path == path)
                device = &d;
        }
        if (!device) {
            error = "ORVEX_RELAY_DROP: " + path + " has no board in ORVEX_RELAY";
            return std::nullopt;
        }
        device->dropAfter = n;
    }
    return devices;
}

} // namespace orvex::kernel
