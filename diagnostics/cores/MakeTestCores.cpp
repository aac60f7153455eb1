// Writes the two test-core images: a readable header naming the core, then a fill that
// depends only on the core's name. Run by the regenerate-test-cores target.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t ImageSize = 5120;
constexpr size_t HeaderSize = 128;
constexpr const char* Version = "1.0";

// 32-bit FNV-1a with its standard offset basis and prime; the multiply wraps, so the seed depends
// only on the name.
uint32_t Fnv1a(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::vector<uint8_t> MakeImage(const std::string& name)
{
    const uint32_t seed = Fnv1a(name);
    // The header is zero-filled; snprintf truncates a longer text and ends it with a zero, so it
    // never exceeds HeaderSize.
    char header[HeaderSize] = {};
    std::snprintf(header, sizeof header,
                  "ORVEX TEST CORE\nname: %s\nversion: %s\nsize: %zu\nfill: xorshift32 from 0x%08X\n",
                  name.c_str(), Version, ImageSize, static_cast<unsigned>(seed));
    // The image always starts with exactly HeaderSize bytes, padding zeros included, so the fill
    // begins at offset 128.
    std::vector<uint8_t> image(header, header + HeaderSize);
    uint32_t x = seed;
    // xorshift32 fills the remaining 5120 - 128 = 4992 bytes, each taken from the top byte of the
    // state.
    while (image.size() < ImageSize) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        image.push_back(static_cast<uint8_t>(x >> 24));
    }
    return image;
}

bool WriteImage(const std::string& path, const std::vector<uint8_t>& image)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose runs even after a short write, and a failed close also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        // Exit code 2 for wrong usage, 1 for a failed write, 0 on success.
        return 2;
    }
    const std::string dir = argv[1];
    // The && stops at the first failure, so the RAM image is not written when the I/O image fails.
    const bool ok = WriteImage(dir + "/io_test_core.bin", MakeImage("IoTestCore")) &&
                    WriteImage(dir + "/ram_test_core.bin", MakeImage("RamTestCore"));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the images to %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
