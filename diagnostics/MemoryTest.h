// The static RAM test on RamTestCore: two pattern passes, the dump and the 512 Kb probe.
#pragma once

#include <cstdint>

namespace orvex {

struct TestContext;

constexpr int MemoryImageSize = 0x20000;
constexpr const char* MemoryDumpName = "testram1.bin";

// Pattern one at offset a; pattern two is its complement in the low byte.
inline uint8_t MemoryPatternOne(uint32_t a) { return static_cast<uint8_t>((a & 0xFF) ^ ((a >> 8) & 0xFF)); }
inline uint8_t MemoryPatternTwo(uint32_t a) { return static_cast<uint8_t>((~a & 0xFF) ^ ((a >> 8) & 0xFF)); }

// 0 when the test ran, memory errors or not; 1 when it could not start.
int RunSramTest(TestContext& ctx);

} // namespace orvex
