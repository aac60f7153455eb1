// The registers of RamTestCore, as the memory test writes them and the virtual board reads them.
#pragma once

#include <cstdint>

namespace orvex {

enum RamCoreRegister : int {
    RamCoreControl = 0,   // written: the memory logic's control bits; read: the generator
    RamCoreSignatureRegister = 6,
};

// Register 6 reads this once the core runs.
constexpr int RamCoreSignature = 0x54;

// Register 0, read: the generator signal.
constexpr int GeneratorBit = 0x04;

// Register 0, written. Every value the memory test writes holds MemoryOn.
enum MemoryControlBit : uint8_t {
    MemoryResetAddress = 0x01, // the next read starts again at offset 0
    MemoryStartFill = 0x02,    // fill the selected bank with its pattern
    MemoryComplement = 0x04,   // ... pattern two instead of pattern one
    MemoryUpperBank = 0x08,    // the second 128 KB bank (only a 512 Kb memory has one)
    MemoryOn = 0x10,           // the logic drives the memory
};

} // namespace orvex
