/*
 * Builds a firmware file without a board. The image comes from a regular file given by --image or
 * from a generated pattern of --code-length bytes, the version from --version, and the result is
 * written over OUT. CLI11 stores the parsed options in a MakeBfwOptions that the run lambda later
 * reads.
 */
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileIo.h"
#include "base/Format.h"

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "services/FirmwareFile.h"
#include "sim/MakeFirmwareFile.h"

namespace orvex::cli {

namespace {
struct MakeBfwOptions {
    std::string out;
    std::string version;
    int codeLength = FirmwareMaxCodeLength;
    std::string image;
};

// Value of one hex digit in either case; -1 for any other character, which ParseVersion treats as
// malformed.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "X.YY" as the Information command shows a version: major and minor in hex; -1 if malformed.
int ParseVersion(const std::string& text)
{
    // The dot must sit at index 1 or 2 with exactly two digits after it. For example, "1.60" packs
    // the digits 1, 6, 0 as nibbles into 0x160, and "12.AB" packs into 0x12AB.
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 2 || text.size() != dot + 3)
        return -1;
    int value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == dot)
            continue;
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return -1;
        value = value << 4 | digit;
    }
    return value;
}

int MakeBfw(const MakeBfwOptions& o, CliSession& s)
{
    std::vector<uint8_t> image;
    if (!o.image.empty()) {
        std::string bytes;
        std::string error;
        // Only a regular file of at most a firmware file's worth: a FIFO or a device could
        // block or never end.
        if (!ReadRegularFile(o.image, FirmwareMaxCodeLength, bytes, error)) {
            s.Note(o.image + ": " + error);
            return 1;
        }
        image.assign(bytes.begin(), bytes.end());
    } else {
        image = sim::PatternImage(static_cast<size_t>(o.codeLength));
    }
    // Cannot be -1 here, because the --version check rejects whatever ParseVersion refuses before
    // the run starts.
    const int version = ParseVersion(o.version);
    // The image fits: the read and --code-length are both bounded by FirmwareMaxCodeLength.
    const std::optional<std::vector<uint8_t>> file = sim::MakeFirmwareFile(static_cast<uint16_t>(version), image);
    std::string error;
    if (!WriteFileReplacing(o.out, std::string_view(reinterpret_cast<const char*>(file->data()), file->size()), error)) {
        s.Note("cannot write " + o.out + ": " + error);
        return 1;
    }
    const unsigned codeLength = static_cast<unsigned>(image.size());
    // The block count rounds up, so a partial last block counts as one; the version prints back in
    // the same X.YY form it was parsed from.
    s.Note(o.out + Format(": version %X.%02X, %u code bytes in %u blocks", version >> 8, version & 0xFF, codeLength,
                          (codeLength + FirmwareBlockSize - 1) / FirmwareBlockSize));
    return 0;
}
} // namespace

void AddMakeBfwCommand(CLI::App& app, CommandList& commands)
{
    // Shared so that the options outlive this function, held by the run lambda.
    const auto o = std::make_shared<MakeBfwOptions>();
    Command c;
    c.sub = app.add_subcommand("make-bfw", "write a BFW firmware file (no board needed)");
    c.runsWithoutBoard = [] { return true; };
    c.sub->add_option("OUT", o->out, "the file to write")->required();
    c.sub->add_option("--version", o->version, "firmware version X.YY, as Information shows it (hex digits)")
        ->required()
        ->check([](const std::string& v) { return ParseVersion(v) < 0 ? "expected X.YY, e.g. 1.60" : ""; });
    auto* image = c.sub->add_option("--image", o->image, "raw firmware image (at most 6976 bytes)");
    // --code-length cannot be combined with --image, and its default is the largest code length.
    c.sub->add_option("--code-length", o->codeLength, "length of a generated image when no --image is given")
        ->check(CLI::Range(0, FirmwareMaxCodeLength))
        ->excludes(image)
        ->capture_default_str();
    c.run = [o](CliSession& s) { return MakeBfw(*o, s); };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
