// The controller's programmable logic as the test cores make it: which core runs, the static
// RAM with its fill patterns, the generator signal, the input lines and their pull-ups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/BoardConfig.h"

namespace orvex::sim {

enum class LoadedCore { None, Io, Ram, Other };

class TestCoreLogic {
public:
    static constexpr uint32_t BankSize = 0x20000;

    explicit TestCoreLogic(const BoardConfig& config);

    // A whole block has arrived: the core it holds now runs.
    void Load(const uint8_t* block, size_t size);
    uint8_t ReadRegister(uint8_t reg);
    void WriteRegister(uint8_t reg, uint8_t value);
    // The memory read's next count bytes (command 9).
    void ReadMemory(uint8_t* bytes, size_t count);
    void SetPullup(bool high) { pullupHigh_ = high; }
    LoadedCore core() const { return core_; }

private:
    void WriteMemoryControl(uint8_t value);
    void Fill(uint32_t bank, bool complement);
    uint32_t Bank() const;
    uint8_t GeneratorLevel();
    uint16_t Inputs() const;

    const BoardConfig& config_;
    LoadedCore core_ = LoadedCore::None;
    std::array<uint8_t, 256> registers_{}; // what a core without special logic stores
    std::vector<uint8_t> memory_;
    uint8_t memoryControl_ = 0;
    uint32_t readAddress_ = 0;
    uint32_t generatorSamples_ = 0;
    bool pullupHigh_ = false;
};

} // namespace orvex::sim
