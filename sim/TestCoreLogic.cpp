/*
 * Models the programmable logic behind the test cores. Load tells which core is running by
 * comparing a received block with the known core images, and it resets the per-core state.
 * Register reads and writes are routed by the running core. The RAM core's control register fills
 * a bank with a pattern, moves the read pointer and selects the bank, and reading it samples the
 * generator signal. The I/O core's first two registers show the input lines. ReadMemory streams
 * the selected bank from a read address that wraps around.
 */
#include "sim/TestCoreLogic.h"

#include <algorithm>

#include "diagnostics/cores/CoreImages.h"
#include "diagnostics/cores/RamCoreRegisters.h"

namespace orvex::sim {

namespace {
// Number of register reads over which the generator's level changes are spread.
constexpr uint32_t GeneratorWindow = 20000;

uint8_t Pattern(uint32_t a, bool complement)
{
    const uint32_t low = complement ? ~a : a;
    // A bank address's pattern byte is its low byte, complemented on the second pass, XORed with
    // the next byte. For a = 0x1234 this gives 0x34 ^ 0x12 = 0x26, or 0xCB ^ 0x12 = 0xD9 when
    // complemented.
    return static_cast<uint8_t>((low & 0xFF) ^ ((a >> 8) & 0xFF));
}

bool Matches(const uint8_t* block, size_t size, const CoreImage& image)
{
    return size == image.size() && std::equal(image.begin(), image.end(), block);
}
} // namespace

TestCoreLogic::TestCoreLogic(const BoardConfig& config)
    : config_(config), memory_((config.ram512k ? 4 : 1) * BankSize, 0)
{
}

void TestCoreLogic::Load(const uint8_t* block, size_t size)
{
    if (Matches(block, size, IoTestCore))
        core_ = LoadedCore::Io;
    else if (Matches(block, size, RamTestCore))
        core_ = LoadedCore::Ram;
    else
        core_ = LoadedCore::Other;
    // Per-core state starts over with each load, but the pull-up setting is kept.
    registers_.fill(0);
    memoryControl_ = 0;
    readAddress_ = 0;
    generatorSamples_ = 0;
}

uint8_t TestCoreLogic::ReadRegister(uint8_t reg)
{
    if (core_ == LoadedCore::Ram && reg == RamCoreControl)
        return GeneratorLevel();
    if (core_ == LoadedCore::Ram && reg == RamCoreSignatureRegister)
        return config_.ramCoreSignature;
    // Registers 0 and 1 give the low and high bytes of the 16 input lines.
    if (core_ == LoadedCore::Io && reg <= 1)
        return static_cast<uint8_t>(Inputs() >> (8 * reg));
    return registers_[reg];
}

void TestCoreLogic::WriteRegister(uint8_t reg, uint8_t value)
{
    registers_[reg] = value;
    if (core_ == LoadedCore::Ram && reg == RamCoreControl)
        WriteMemoryControl(value);
}

void TestCoreLogic::ReadMemory(uint8_t* bytes, size_t count)
{
    const uint8_t* cells = memory_.data() + Bank() * BankSize;
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = cells[readAddress_];
        // The read address wraps within a bank and is shared by both banks.
        readAddress_ = (readAddress_ + 1) % BankSize;
    }
}

void TestCoreLogic::WriteMemoryControl(uint8_t value)
{
    memoryControl_ = value;
    if (value & MemoryResetAddress)
        readAddress_ = 0;
    if (value & MemoryStartFill)
        Fill(Bank(), value & MemoryComplement);
}

void TestCoreLogic::Fill(uint32_t bank, bool complement)
{
    uint8_t* cells = memory_.data() + bank * BankSize;
    for (uint32_t a = 0; a < BankSize; ++a)
        cells[a] = Pattern(a, complement);
    const int pass = complement ? 2 : 1;
    // Pass 0 faults hit both fills, pass 1 faults hit only the plain fill, and pass 2 faults hit
    // only the complement fill. Offsets past the bank are ignored.
    for (const RamFault& f : config_.ramFaults)
        if ((f.pass == 0 || f.pass == pass) && f.offset < BankSize)
            cells[f.offset] = f.value;
}

uint32_t TestCoreLogic::Bank() const
{
    // A 128 KB memory has no address line for the upper bank: both select the same cells.
    return config_.ram512k && (memoryControl_ & MemoryUpperBank) ? 1 : 0;
}

uint8_t TestCoreLogic::GeneratorLevel()
{
    // The level changes generatorChanges times, evenly spread, over the first 20000 samples
    // after the core was loaded; the count of changes so far gives the level.
    const uint64_t changes = std::min<uint64_t>(config_.generatorChanges, GeneratorWindow);
    // The counter stops at the window, so reads after the 20000th keep the final level. With 3
    // changes, the 6667th read gives 6667 * 3 / 20000 = 1, which is odd, so the bit is set.
    const uint64_t sample = generatorSamples_ < GeneratorWindow ? ++generatorSamples_ : GeneratorWindow;
    return (sample * changes / GeneratorWindow) & 1 ? GeneratorBit : 0;
}

uint16_t TestCoreLogic::Inputs() const
{
    const uint16_t pulled = pullupHigh_ ? 0xFFFF : 0x0000;
    // Stuck-low lines beat stuck-high lines, and both beat the pull-up.
    return static_cast<uint16_t>((pulled | config_.inputsStuckHigh) & ~config_.inputsStuckLow);
}

} // namespace orvex::sim
