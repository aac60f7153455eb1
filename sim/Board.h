// The virtual board as a port backend: a PC parallel port, register by register, with the
// controller behind it. Only the board's own port (the first in config.ports) answers;
// every other address reads 0xFF, as an empty bus does.
#pragma once

#include <cstdint>

#include "port/PortBackend.h"
#include "port/PortRegisters.h"
#include "sim/BoardConfig.h"
#include "sim/Controller.h"
#include "sim/VirtualClock.h"

namespace orvex::sim {

class Board : public PortBackend {
public:
    // On its own virtual clock: every port access takes 1 us, sleeps take no real time.
    explicit Board(const BoardConfig& config = {});
    // On the given clock, in its time (orvex-board runs on the system clock).
    Board(const BoardConfig& config, Clock& clock);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;

    Clock& clock() { return clock_; }
    Controller& controller() { return controller_; }
    uint16_t base() const { return base_; }
    uint8_t data() const { return data_; }
    uint8_t control() const { return control_; }
    uint8_t ecr() const { return ecr_; }

protected:
    uint8_t ReadRegister(uint16_t address);
    void WriteRegister(uint16_t address, uint8_t value);

private:
    // outside: the clock to run on, or nullptr for ownClock_.
    Board(const BoardConfig& config, Clock* outside);
    void RegisterCommands();
    uint64_t Now() { return ownTime_ ? ownClock_.Ticks() : clock_.Ticks(); }
    uint8_t Status();
    // The lines kept, at tick now: with INTR once the next reply is due.
    uint8_t StatusAt(uint64_t now) const { return now >= controller_.ReplyDue() ? statusAfter_ : statusBefore_; }
    [[gnu::noinline]] uint8_t StatusAfterChange();
    void RefreshStatus();
    uint8_t WithStuckLines(uint8_t lines) const;
    void WriteControl(uint8_t value);
    [[gnu::noinline]] void MoveInit(uint8_t before, uint8_t value);
    void StepHandshake(uint8_t before, uint8_t value);
    void SetBusy(bool busy);
    void SelectBus();
    uint8_t ReadEpp();
    [[gnu::noinline]] uint8_t ReadEppOnAnyClock();
    void WriteEpp(uint8_t value);
    // Whether the chip runs an EPP cycle with the data lines facing as facing says.
    bool EppCycleRuns(uint8_t facing) const
    {
        return eppAnyControl_ || (control_ & ControlEppCycleMask) == facing;
    }
    [[gnu::noinline]] uint8_t MissEppCycle();
    // The port chip's mode, as the ECR selects it.
    uint8_t mode() const { return ecr_ & EcrModeMask; }

    VirtualClock ownClock_;
    bool ownTime_;           // on ownClock_, which each access advances; else on an outside clock
    Clock& clock_;
    Controller controller_;
    uint16_t base_ = 0;
    // The registers every byte passes through, matched by address before anything else; past
    // every port address while the board has no port.
    static constexpr uint32_t NoAddress = 0x10000;
    uint32_t statusAddress_ = NoAddress;
    uint32_t controlAddress_ = NoAddress;
    uint32_t eppDataAddress_ = NoAddress;
    uint8_t data_ = 0;       // the host's output latch
    uint8_t lines_ = 0xFF;   // what the controller drives on the data lines when they are inputs
    uint8_t control_ = ControlIdle;
    uint8_t ecr_ = 0x00;
    const bool hasEcr_;        // without an ECR the chip is PS/2 and EPP at once
    const bool eppAnyControl_;
    bool busy_ = true;       // BUSY line: high while idle, low to acknowledge a strobe or offer a byte
    bool eppTimeout_ = false;
    bool inReset_ = false;   // INIT held asserted
    bool eppBus_ = false;       // EPP cycles reach the controller (see SelectBus)
    bool handshakeBus_ = false; // the handshake on the control lines does
    // The status lines as last worked out, for as long as neither this model's lines nor the
    // controller's lineState move: one byte for before the next reply falls due, one for from
    // then on. Which of the two applies is read from the reply queue on each status read.
    // Both are worked out for either level of BUSY, which the handshake moves on every step.
    static constexpr uint64_t StatusStale = ~uint64_t(0);
    uint64_t statusState_ = StatusStale;
    uint8_t statusBefore_ = 0;
    uint8_t statusAfter_ = 0;
    uint8_t statusWithBusy_[2][2] = {}; // [BUSY high][reply due]
};

} // namespace orvex::sim
