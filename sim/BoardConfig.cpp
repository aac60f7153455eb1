/*
 * Turns the comma-separated option text into a BoardConfig, starting from its defaults.
 * ParseBoardConfig splits the text into items, finds each key in the Options table or as an lptN
 * port key, and hands the value to that row's parser, which writes straight into the config.
 * Numbers go through ParseNumber, with ParseField and ParseInt narrowing them to a field; fault
 * and acknowledgement options append a record to a vector in the config. The first bad item ends
 * the parse with a message, and the partly filled config is thrown away.
 */
#include "sim/BoardConfig.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "base/Format.h"

namespace orvex::sim {

namespace {
// A number in C notation (decimal, 0x hex), within 0..max.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t& value)
{
    // A leading sign or space is refused here because strtoull would skip leading whitespace and
    // accept a sign.
    if (text.empty() || text.front() == '-' || text.front() == '+' || text.front() == ' ')
        return false;
    // The copy gives strtoull a NUL-terminated string, which the view need not end in.
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    // Base 0 reads the prefix: "0x10" is 16, "10" is 10, and a leading 0 means octal, so "010" is
    // 8.
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    // Trailing text such as "12k" leaves end short of the terminator, an out-of-range number sets
    // errno, and anything above max fails as well; the caller's field is left untouched on every
    // failure.
    if (errno != 0 || *end != '\0' || v > max)
        return false;
    value = v;
    return true;
}

// The default limit is the largest value of T, 255 for uint8_t and 65535 for uint16_t, so the cast
// below never truncates; fields that must stay smaller pass their own max.
template <typename T>
bool ParseField(std::string_view text, T& field, uint64_t max = T(~T(0)))
{
    uint64_t v = 0;
    if (!ParseNumber(text, max, v))
        return false;
    field = static_cast<T>(v);
    return true;
}

// Like ParseField for an int field, with the limit always given; the result is never negative, so
// -1 markers only come from words such as "none" or "*" handled by the callers.
bool ParseInt(std::string_view text, int& field, uint64_t max)
{
    uint64_t v = 0;
    if (!ParseNumber(text, max, v))
        return false;
    field = static_cast<int>(v);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 2 * N hex digits, byte by byte in the order sent.
template <size_t N>
bool ParseHexBytes(std::string_view text, std::array<uint8_t, N>& bytes)
{
    // A wrong length fails before any digit is looked at.
    if (text.size() != 2 * N)
        return false;
    // Parsed into a copy so a bad digit leaves the configured bytes as they were; "0aFF" with N =
    // 2 gives {0x0A, 0xFF}.
    std::array<uint8_t, N> parsed{};
    for (size_t i = 0; i < N; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed[i] = static_cast<uint8_t>(high << 4 | low);
    }
    bytes = parsed;
    return true;
}

// The command code of a reply fault: a number or "*" for any command; "@N" after the rest
// limits it to the n-th time the code arrives.
bool ParseFaultHead(std::string_view& text, ReplyFault& fault)
{
    // The occurrence suffix is split off first, at the last '@': "7:3@2" leaves occurrence 2 and
    // "7:3"; "@0" fails because occurrence 0 already means every time.
    if (const size_t at = text.rfind('@'); at != std::string_view::npos) {
        if (!ParseInt(text.substr(at + 1), fault.occurrence, 1000000) || fault.occurrence == 0)
            return false;
        text = text.substr(0, at);
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Only the text after the first colon is left for the caller: "7:3" gives command 7 and leaves
    // "3", and "*:3" gives command -1, any command.
    const std::string_view code = text.substr(0, colon);
    if (code == "*")
        fault.command = -1;
    else if (!ParseInt(code, fault.command, 255))
        return false;
    text = text.substr(colon + 1);
    return true;
}

bool ParseCut(std::string_view text, BoardConfig& config)
{
    ReplyFault fault;
    // "cut=7:3@2" breaks off the reply after 3 bytes the second time command 7 arrives.
    if (!ParseFaultHead(text, fault) || !ParseInt(text, fault.cutAfter, 1000000))
        return false;
    config.replyFaults.push_back(fault);
    return true;
}

bool ParseCorrupt(std::string_view text, BoardConfig& config)
{
    ReplyFault fault;
    if (!ParseFaultHead(text, fault))
        return false;
    // The rest is "INDEX:VALUE": "7:2:0xFF" replaces reply byte 2 of command 7 with 0xFF, the
    // value taking the full uint8_t range.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || !ParseInt(text.substr(0, colon), fault.corruptAt, 1000000) ||
        !ParseField(text.substr(colon + 1), fault.corruptValue))
        return false;
    config.replyFaults.push_back(fault);
    return true;
}

// A reply byte of the boot loader: a number 0..255, or "none" for no reply (-1).
bool ParseReply(std::string_view text, int& field)
{
    // "none" is matched exactly before any number is tried, so it gives -1 rather than a parse
    // failure.
    if (text == "none") {
        field = -1;
        return true;
    }
    return ParseInt(text, field, 255);
}

// "K:V": block K answered with V (or "none").
bool ParseBlockAck(std::string_view text, BoardConfig& config)
{
    const size_t colon = text.find(':');
    BlockAck ack;
    // "block-ack=4:none" records that block 4 gets no answer; each use appends another entry.
    if (colon == std::string_view::npos || !ParseInt(text.substr(0, colon), ack.block, 255) ||
        !ParseReply(text.substr(colon + 1), ack.value))
        return false;
    config.bootLoader.blockAcks.push_back(ack);
    return true;
}

// "K:I": a stray byte after data byte I (0..63) of block K.
bool ParseBlockNoise(std::string_view text, BoardConfig& config)
{
    const size_t colon = text.find(':');
    // noisyBlock can be set even when the index after the colon then fails, which is harmless
    // since the failure discards the whole config; a later block-noise overwrites both fields, so
    // only one block is noisy.
    return colon != std::string_view::npos && ParseInt(text.substr(0, colon), config.bootLoader.noisyBlock, 255) &&
           ParseInt(text.substr(colon + 1), config.bootLoader.noiseAt, 63);
}

bool ParseNoiseAfter(std::string_view text, BoardConfig& config)
{
    int code = 0;
    // Only these three command codes are accepted; any other number counts as a bad value.
    if (!ParseInt(text, code, 255) || (code != 70 && code != 87 && code != 85))
        return false;
    config.bootLoader.noiseAfter = code;
    return true;
}

// "OFFSET:VALUE[@PASS]": a RAM cell that reads VALUE after fill PASS (1 or 2; both when left out).
bool ParseRamFault(std::string_view text, BoardConfig& config)
{
    RamFault fault;
    // "0x100:0x55@1" gives pass 1, offset 0x100 and value 0x55; "@0" fails because leaving the
    // suffix out already means both passes, and the 0x1FFFF limit keeps the offset inside the 128
    // KB bank.
    if (const size_t at = text.rfind('@'); at != std::string_view::npos) {
        if (!ParseInt(text.substr(at + 1), fault.pass, 2) || fault.pass == 0)
            return false;
        text = text.substr(0, at);
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || !ParseField(text.substr(0, colon), fault.offset, 0x1FFFF) ||
        !ParseField(text.substr(colon + 1), fault.value))
        return false;
    config.ramFaults.push_back(fault);
    return true;
}

// takesValue says whether the item must carry "=value"; apply returns false on a value it refuses.
struct Option {
    std::string_view key;
    bool takesValue;
    std::function<bool(std::string_view value, BoardConfig& config)> apply;
};

// One row per key; sim/README.md lists them for users.
const Option Options[] = {
    {"silent", false, [](auto, BoardConfig& c) { return c.silent = true; }},
    {"boot", false, [](auto, BoardConfig& c) { c.identity.firmwareVersion = 0; return true; }},
    {"boot-version", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.bootVersion); }},
    {"firmware-version", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.firmwareVersion); }},
    {"ram", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.ramSizeKb); }},
    {"mcu-speed", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.mcuSpeed); }},
    {"fpga-speed", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.fpgaSpeed); }},
    {"serial", true, [](auto v, BoardConfig& c) { return ParseHexBytes(v, c.identity.serial); }},
    {"serial-status", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.serialStatus); }},
    {"crc", true, [](auto v, BoardConfig& c) { return ParseHexBytes(v, c.identity.crc); }},
    {"crc-status", true, [](auto v, BoardConfig& c) { return ParseField(v, c.identity.crcStatus); }},
    {"cut", true, ParseCut},
    {"corrupt", true, ParseCorrupt},
    {"echo-wrong", true, [](auto v, BoardConfig& c) { return ParseInt(v, c.echoWrongAt, 1000000); }},
    {"open-reply", true, [](auto v, BoardConfig& c) { return ParseReply(v, c.bootLoader.openReply); }},
    {"noise-after", true, ParseNoiseAfter},
    {"descriptor-noise", true, [](auto v, BoardConfig& c) { return ParseInt(v, c.bootLoader.descriptorNoise, 15); }},
    {"descriptor-reply", true, [](auto v, BoardConfig& c) { return ParseReply(v, c.bootLoader.descriptorReply); }},
    {"block-ack", true, ParseBlockAck},
    {"block-noise", true, ParseBlockNoise},
    {"final-reply", true, [](auto v, BoardConfig& c) { return ParseReply(v, c.bootLoader.finalReply); }},
    {"write-time", true, [](auto v, BoardConfig& c) { return ParseField(v, c.bootLoader.writeTimeUs, 10000000); }},
    {"status-high", true, [](auto v, BoardConfig& c) { return ParseField(v, c.statusStuckHigh); }},
    {"status-low", true, [](auto v, BoardConfig& c) { return ParseField(v, c.statusStuckLow); }},
    {"no-ecr", false, [](auto, BoardConfig& c) {
         c.hasEcr = false;
         return true;
     }},
    {"epp-any-control", false, [](auto, BoardConfig& c) { return c.eppAnyControl = true; }},
    {"take-bytes", true, [](auto v, BoardConfig& c) { return ParseField(v, c.takeBytes, 0x7FFFFFFF); }},
    {"timer-unit", true, [](auto v, BoardConfig& c) { return ParseField(v, c.timerUnitMicros, 10000000); }},
    {"serial-loopback", false, [](auto, BoardConfig& c) { return c.serialLoopback = true; }},
    {"generator-changes", true, [](auto v, BoardConfig& c) { return ParseField(v, c.generatorChanges, 20000); }},
    {"inputs-high", true, [](auto v, BoardConfig& c) { return ParseField(v, c.inputsStuckHigh); }},
    {"inputs-low", true, [](auto v, BoardConfig& c) { return ParseField(v, c.inputsStuckLow); }},
    {"ram512k", false, [](auto, BoardConfig& c) { return c.ram512k = true; }},
    {"ram-fault", true, ParseRamFault},
    {"ram-signature", true, [](auto v, BoardConfig& c) { return ParseField(v, c.ramCoreSignature); }},
};

// "lpt1" .. "lpt8": the base address of that port, 0 = absent.
bool IsPortKey(std::string_view key)
{
    // key[3] from '1' to '8' becomes index 1..8 of config.ports, whose nine entries leave index 0
    // unused.
    return key.size() == 4 && key.substr(0, 3) == "lpt" && key[3] >= '1' && key[3] <= '8';
}
} // namespace

std::optional<BoardConfig> ParseBoardConfig(const std::string& text, std::string& error)
{
    // Options absent from the text keep BoardConfig's defaults, so an empty text returns the
    // defaults unchanged.
    BoardConfig config;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        // The last item has no comma after it and leaves rest empty, which ends the loop.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Empty items from ",," or a trailing comma are skipped.
        if (item.empty())
            continue;
        const size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        // An item without '=' gets an empty value and hasValue false, which tells "key" apart from
        // "key=".
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        const std::string keyText(key);

        bool known = false;
        bool ok = false;
        const bool hasValue = eq != std::string_view::npos;
        // Every row is checked and the keys are distinct, so at most one applies; a key given
        // twice is applied twice, the later value replacing a scalar field while cut, corrupt,
        // block-ack and ram-fault append a second entry.
        for (const Option& option : Options) {
            if (option.key != key)
                continue;
            known = true;
            // The form is checked before apply, so a flag given "=1" or a valued option given bare
            // fails with its own message.
            if (option.takesValue != hasValue) {
                error = option.takesValue ? Format("board option '%s' needs a value", keyText.c_str())
                                          : Format("board option '%s' takes no value", keyText.c_str());
                return std::nullopt;
            }
            ok = option.apply(value, config);
        }
        // Port keys live outside the table: "lpt2=0x278" sets ports[2], "lpt1=0" marks LPT1
        // absent, and a bare "lpt1" fails as a bad value.
        if (IsPortKey(key)) {
            known = true;
            ok = ParseField(value, config.ports[static_cast<size_t>(key[3] - '0')]);
        }
        if (!known) {
            error = Format("unknown board option '%s'", keyText.c_str());
            return std::nullopt;
        }
        // A known key whose parser refused the value; the value is quoted back as given.
        if (!ok) {
            error = Format("bad value for board option '%s': '%s'", keyText.c_str(), std::string(value).c_str());
            return std::nullopt;
        }
    }
    return config;
}

} // namespace orvex::sim
