/*
 * Checks how firmware files are read and judged: CheckFirmwareFile against byte vectors built in
 * memory, and ReadFirmwareFile against real files on disk. FileBytes builds a header followed by a
 * numbered payload, with the two length fields set by hand. Check passes the whole vector's size
 * as the file's length. The tests pin five rules: only the first 7140 bytes (the header plus a
 * 7104-byte payload buffer) count; blocks are 64 code bytes, at most 109; unfilled payload bytes
 * read as 0xFF; the length test runs before the read error, and the read error before the size
 * test; only a regular file within the read limit is opened.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "services/FirmwareFile.h"
#include "sim/MakeFirmwareFile.h"

namespace orvex {
namespace {

// A file of 36 + fileBytes bytes whose header states the given lengths; payload byte i is i + 1.
std::vector<uint8_t> FileBytes(size_t fileBytes, uint16_t payloadLength, uint16_t codeLength = 64)
{
    // The first FirmwareHeaderSize bytes are the header and the payload bytes follow, numbered 1,
    // 2, … (wrapping at 256). Header bytes other than the two length fields stay zero.
    std::vector<uint8_t> bytes(FirmwareHeaderSize + fileBytes);
    for (size_t i = 0; i < fileBytes; ++i)
        bytes[FirmwareHeaderSize + i] = static_cast<uint8_t>(i + 1);
    // Lengths are stored low byte first. A code length of 6977 (0x1B41) is written as 0x41, then
    // 0x1B.
    bytes[HeaderCodeLength] = static_cast<uint8_t>(codeLength);
    bytes[HeaderCodeLength + 1] = static_cast<uint8_t>(codeLength >> 8);
    bytes[HeaderPayloadLength] = static_cast<uint8_t>(payloadLength);
    bytes[HeaderPayloadLength + 1] = static_cast<uint8_t>(payloadLength >> 8);
    return bytes;
}

// The vector's full size is passed as the file's length, so the length test sees exactly the bytes
// built.
FirmwareFileStatus Check(const std::vector<uint8_t>& bytes, FirmwareFile& file, bool readFailed = false)
{
    return CheckFirmwareFile(bytes.size(), bytes, readFailed, file);
}

struct LengthCase {
    const char* name;
    std::vector<uint8_t> bytes;
    FirmwareFileStatus status;
};

TEST(FirmwareFile, LengthTest)
{
    // 35 bytes is one short of the bare header.
    std::vector<uint8_t> tooShort(35, 0);
    // Taken together, the cases show the rule. A file passes when its bytes after the header equal
    // the stated payload length. A file longer than 7140 bytes also passes if it states 7104. Any
    // other mismatch is BadLength.
    const LengthCase cases[] = {
        {"35 bytes", tooShort, FirmwareFileStatus::BadLength},
        // 35 - 36 wraps to 0xFFFFFFFF, which no 16-bit length matches.
        {"35 bytes claiming 0xFFFF", [] { std::vector<uint8_t> b(35, 0xFF); return b; }(), FirmwareFileStatus::BadLength},
        {"header only", FileBytes(0, 0), FirmwareFileStatus::Ok},
        {"n bytes, length n", FileBytes(65, 65), FirmwareFileStatus::Ok},
        {"n bytes, length n + 1", FileBytes(65, 66), FirmwareFileStatus::BadLength},
        {"n bytes, length n - 1", FileBytes(65, 64), FirmwareFileStatus::BadLength},
        {"full buffer", FileBytes(7104, 7104), FirmwareFileStatus::Ok},
        {"longer than 7140, length 7104", FileBytes(9000, 7104), FirmwareFileStatus::Ok},
        {"longer than 7140, its own length", FileBytes(9000, 9000), FirmwareFileStatus::BadLength},
    };
    // A fresh FirmwareFile for each case keeps one case's blocks or payload from carrying into the
    // next.
    for (const LengthCase& c : cases) {
        FirmwareFile file;
        EXPECT_EQ(Check(c.bytes, file), c.status) << c.name;
    }
}

TEST(FirmwareFile, OnlyTheFirst7140BytesCount)
{
    // Of 9000 payload bytes, only the stated 7104 may reach file.payload. These are file bytes 36
    // through 7139.
    std::vector<uint8_t> bytes = FileBytes(9000, 7104);
    FirmwareFile file;
    ASSERT_EQ(Check(bytes, file), FirmwareFileStatus::Ok);
    // std::equal walks file.payload's own length, so the comparison stops where the buffer ends.
    EXPECT_TRUE(std::equal(file.payload.begin(), file.payload.end(), bytes.begin() + FirmwareHeaderSize));
}

TEST(FirmwareFile, BlocksFromCodeLength)
{
    // blocks is the code length divided by 64, rounded up: 65 gives 2, and 6976 gives exactly 109.
    // Each block is a 65-byte record. 109 records take 7085 bytes and fit the 7104-byte buffer;
    // 110 would take 7150. The count is kept even under TooLarge, so 0xFFFF gives 1024.
    const struct {
        uint16_t codeLength;
        FirmwareFileStatus status;
        int blocks;
    } cases[] = {
        {0, FirmwareFileStatus::Ok, 0},
        {1, FirmwareFileStatus::Ok, 1},
        {64, FirmwareFileStatus::Ok, 1},
        {65, FirmwareFileStatus::Ok, 2},
        {6976, FirmwareFileStatus::Ok, 109},
        // 110 blocks would take the update past the end of the payload buffer.
        {6977, FirmwareFileStatus::TooLarge, 110},
        {0xFFFF, FirmwareFileStatus::TooLarge, 1024},
    };
    for (const auto& c : cases) {
        FirmwareFile file;
        // A 130-byte payload stated as 130 passes the length test, so only the code length decides
        // the status.
        EXPECT_EQ(Check(FileBytes(130, 130, c.codeLength), file), c.status) << c.codeLength;
        EXPECT_EQ(file.blocks, c.blocks) << c.codeLength;
    }
}

TEST(FirmwareFile, BytesBeyondThePayloadReadAs0xFF)
{
    FirmwareFile file;
    // A code length of 130 needs three records (195 bytes), but the file gives only 100. FileBytes
    // numbered those 1 to 100, and every later buffer byte must be 0xFF.
    ASSERT_EQ(Check(FileBytes(100, 100, 130), file), FirmwareFileStatus::Ok);
    EXPECT_EQ(file.payload[0], 1);
    EXPECT_EQ(file.payload[99], 100);
    EXPECT_TRUE(std::all_of(file.payload.begin() + 100, file.payload.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(FirmwareFile, ReadErrorComesAfterTheLengthTestAndBeforeTheSize)
{
    FirmwareFile file;
    // With readFailed set, a good length reports ReadFailed. A wrong length still reports
    // BadLength. Code length 7000 reports ReadFailed, not TooLarge.
    EXPECT_EQ(Check(FileBytes(65, 65), file, true), FirmwareFileStatus::ReadFailed);
    EXPECT_EQ(Check(FileBytes(65, 66), file, true), FirmwareFileStatus::BadLength);
    EXPECT_EQ(Check(FileBytes(65, 65, 7000), file, true), FirmwareFileStatus::ReadFailed);
}

TEST(FirmwareFile, ReadsWhatMakeFirmwareFileWrites)
{
    // The image bytes run 7, 8, …, 136.
    std::vector<uint8_t> image(130);
    std::iota(image.begin(), image.end(), uint8_t{7});
    const std::optional<std::vector<uint8_t>> bytes = sim::MakeFirmwareFile(0x0160, image);
    ASSERT_TRUE(bytes);
    // 130 code bytes need three 65-byte records, so the file holds 36 + 195 = 231 bytes.
    EXPECT_EQ(bytes->size(), 36u + 3 * 65);

    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "firmware-file-test.bfw";
    // The temporary ofstream is flushed and closed at the end of this statement, before
    // ReadFirmwareFile opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    FirmwareFile file;
    ASSERT_EQ(ReadFirmwareFile(path.string(), file), FirmwareFileStatus::Ok);
    std::filesystem::remove(path);

    EXPECT_EQ(file.header.codeLength, 130);
    EXPECT_EQ(file.header.payloadLength, 3 * 65);
    EXPECT_EQ(file.header.fileVersion, 0x0160);
    EXPECT_EQ(file.blocks, 3);
    // The board's descriptor: version, then code length.
    EXPECT_EQ(file.header.updateDescriptor[0], 0x60);
    // The version 0x0160 is stored low byte first, then the code length 130 as two bytes.
    EXPECT_EQ(file.header.updateDescriptor[1], 0x01);
    EXPECT_EQ(file.header.updateDescriptor[2], 130);
    EXPECT_EQ(file.header.updateDescriptor[3], 0);
    // Records: 64 image bytes and their sum; the last one padded with 0xFF.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 64, file.payload.begin()));
    // A record's 65th byte is the low 8 bits of the sum of its 64 image bytes.
    EXPECT_EQ(file.payload[64], static_cast<uint8_t>(std::accumulate(image.begin(), image.begin() + 64, 0)));
    EXPECT_TRUE(std::equal(image.begin() + 64, image.begin() + 128, file.payload.begin() + 65));
    // The third record starts at payload offset 130. It holds image bytes 128 and 129, then 62
    // bytes of 0xFF padding from offset 132, and its sum at 194.
    EXPECT_EQ(file.payload[132], 0xFF);
    EXPECT_EQ(file.payload[194], static_cast<uint8_t>(image[128] + image[129] + 62 * 0xFF));

    // One byte past FirmwareMaxCodeLength and MakeFirmwareFile returns no file.
    EXPECT_FALSE(sim::MakeFirmwareFile(1, std::vector<uint8_t>(FirmwareMaxCodeLength + 1)));
}

TEST(FirmwareFile, OnlyARegularFileIsRead)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps concurrent test runs apart.
    const fs::path dir = fs::path(::testing::TempDir()) / ("firmware-kinds-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // By the case's own note, the FIFO must be turned away as not regular, without waiting for a
    // writer to open it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // 8000 payload bytes stated as FirmwareBufferSize: a long file that passes, like the 9000-byte
    // case above.
    const std::vector<uint8_t> longFile = FileBytes(8000, FirmwareBufferSize);
    std::ofstream(dir / "long.bfw", std::ios::binary)
        .write(reinterpret_cast<const char*>(longFile.data()), std::streamsize(longFile.size()));
    std::ofstream(dir / "huge.bfw").close();
    // The file is sized one byte past FirmwareFileReadLimit without writing any content, and it
    // must fail with ReadFailed.
    fs::resize_file(dir / "huge.bfw", FirmwareFileReadLimit + 1);

    const struct {
        fs::path path;
        FirmwareFileStatus status;
        const char* reason;
    } cases[] = {
        {dir / "missing.bfw", FirmwareFileStatus::OpenFailed, "No such file or directory"},
        {dir, FirmwareFileStatus::OpenFailed, "Is a directory"},
        {dir / "fifo", FirmwareFileStatus::OpenFailed, "not a regular file"}, // without blocking on a writer
        {"/dev/zero", FirmwareFileStatus::OpenFailed, "not a regular file"},
        {dir / "huge.bfw", FirmwareFileStatus::ReadFailed, "larger than 1048576 bytes"},
        {dir / "long.bfw", FirmwareFileStatus::Ok, ""}, // only its first 7140 bytes count
    };
    // reason is an out-parameter; a file that passes leaves it empty.
    for (const auto& c : cases) {
        FirmwareFile file;
        std::string reason;
        EXPECT_EQ(ReadFirmwareFile(c.path.string(), file, &reason), c.status) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace orvex
