#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/Format.h"
#include <iostream>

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

int MakeBfw(const MakeBfwOptions& o, std::ostream& err)
{
    std::vector<uint8_t> image;
    if (!o.image.empty()) {
        std::ifstream in(o.image, std::ios::binary);
        if (!in) {
            err << "orvex: cannot read " << o.image << '\n';
            return 1;
        }
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        image = sim::PatternImage(static_cast<size_t>(o.codeLength));
    }
    const int version = ParseVersion(o.version);
    const auto bytes = sim::MakeFirmwareFile(static_cast<uint16_t>(version), image);
    if (!bytes) {
        err << "orvex: " << o.image << ": " << image.size() << " bytes, more than "
            << FirmwareMaxCodeLength << " fit in a firmware file\n";
        return 1;
    }
    std::ofstream out(o.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
        err << "orvex: cannot write " << o.out << '\n';
        return 1;
    }
    const unsigned codeLength = static_cast<unsigned>(image.size());
    err << "orvex: " << o.out
        << Format(": version %X.%02X, %u code bytes in %u blocks\n", version >> 8, version & 0xFF, codeLength,
                  (codeLength + FirmwareBlockSize - 1) / FirmwareBlockSize);
    return 0;
}
} // namespace

void AddMakeBfwCommand(CLI::App& app, CommandList& commands)
{
    const auto o = std::make_shared<MakeBfwOptions>();
    Command c;
    c.sub = app.add_subcommand("make-bfw", "write a BFW firmware file (no board needed)");
    c.needsBoard = false;
    c.sub->add_option("OUT", o->out, "the file to write")->required();
    c.sub->add_option("--version", o->version, "firmware version X.YY, as Information shows it (hex digits)")
        ->required()
        ->check([](const std::string& v) { return ParseVersion(v) < 0 ? "expected X.YY, e.g. 1.60" : ""; });
    auto* image = c.sub->add_option("--image", o->image, "raw firmware image (at most 6976 bytes)");
    c.sub->add_option("--code-length", o->codeLength, "length of a generated image when no --image is given")
        ->check(CLI::Range(0, FirmwareMaxCodeLength))
        ->excludes(image)
        ->capture_default_str();
    c.run = [o](CliSession*) { return MakeBfw(*o, std::cerr); };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
