#include "sim/Board.h"

#include <algorithm>

#include "port/PortRegisters.h"
#include "sim/BootLoader.h"
#include "sim/IdentityCommands.h"
#include "sim/LinkCheckCommands.h"
#include "sim/PeripheralCommands.h"
#include "sim/TestCoreCommands.h"
#include "sim/TracedBoard.h"

namespace orvex::sim {

namespace {
// Host strobes a byte in: STROBE and AUTOFEED asserted with the data lines driven by the host.
bool SendStrobe(uint8_t control)
{
    return (control & (ControlStrobe | ControlAutoFeed | ControlReverse)) == (ControlStrobe | ControlAutoFeed);
}

// Host asks for a byte: AUTOFEED asserted with the data lines turned to inputs.
bool ReceiveRequest(uint8_t control)
{
    return (control & (ControlAutoFeed | ControlReverse)) == (ControlAutoFeed | ControlReverse);
}
} // namespace

Board::Board(const BoardConfig& config) : Board(config, nullptr) {}

Board::Board(const BoardConfig& config, Clock& clock) : Board(config, &clock) {}

// ownClock_ is declared first, so it exists by the time clock_ may refer to it.
Board::Board(const BoardConfig& config, Clock* outside)
    : ownTime_(outside == nullptr), clock_(outside != nullptr ? *outside : ownClock_), controller_(config, clock_),
      hasEcr_(config.hasEcr), eppAnyControl_(config.eppAnyControl)
{
    const auto port = std::find_if(config.ports.begin(), config.ports.end(), [](uint16_t b) { return b != 0; });
    base_ = port == config.ports.end() ? 0 : *port;
    if (base_ != 0) {
        statusAddress_ = static_cast<uint16_t>(base_ + RegStatus);
        controlAddress_ = static_cast<uint16_t>(base_ + RegControl);
        eppDataAddress_ = static_cast<uint16_t>(base_ + RegEppData);
    }
    SelectBus();
    RegisterCommands();
}

// Every feature of the controller adds its commands here with one call, from a file of its
// own; state a feature keeps belongs to that feature (an object it owns, captured by its
// commands), not to the port model.
void Board::RegisterCommands()
{
    RegisterIdentityCommands(controller_);
    RegisterLinkCheckCommands(controller_);
    RegisterPeripheralCommands(controller_);
    RegisterTestCoreCommands(controller_);
    RegisterBootLoaderCommands(controller_);
}

// The host polls the status lines in every handshake wait: between changes a read only
// compares the time with the tick the next reply falls due. Replies come and go with every
// command, so INTR is worked out on each read; the other lines move seldom and are kept.
inline uint8_t Board::Status()
{
    if (statusState_ != controller_.lineState())
        return StatusAfterChange();
    // In reset the queue is empty: the reset pulse dropped it, and no byte reaches the
    // controller until INIT is released.
    return StatusAt(ownClock_.Ticks());
}

// Out of line, so that the common read above needs no frame. On an outside clock, which
// takes a call to read, the lines are never kept as current: every read comes this way.
uint8_t Board::StatusAfterChange()
{
    RefreshStatus();
    if (!ownTime_)
        statusState_ = StatusStale;
    return StatusAt(Now());
}

// The lines as the host sees them, with the faults that hold some of them high or low.
uint8_t Board::WithStuckLines(uint8_t lines) const
{
    const BoardConfig& config = controller_.config();
    return static_cast<uint8_t>((lines | config.statusStuckHigh) & ~config.statusStuckLow);
}

void Board::RefreshStatus()
{
    uint8_t lines = eppTimeout_ ? StatusEppTimeout : 0;
    if (!inReset_ && controller_.ReadyForByte())
        lines |= StatusPe;
    for (const bool busy : {false, true}) {
        const uint8_t withBusy = busy ? lines | StatusBusy : lines;
        statusWithBusy_[busy][0] = WithStuckLines(withBusy);
        statusWithBusy_[busy][1] = WithStuckLines(withBusy | StatusAck);
    }
    SetBusy(busy_);
    statusState_ = controller_.lineState();
}

// The register accesses, inline so that the traced board's (below) share them at no cost. Each
// takes 1 us on the board's own clock; on an outside clock, nothing reads the own one.
[[gnu::always_inline]] inline uint8_t Board::ReadRegister(uint16_t address)
{
    ownClock_.Advance(1);
    if (address == statusAddress_)
        return Status();
    if (address == eppDataAddress_)
        return ReadEpp();
    if (base_ == 0)
        return 0xFF;
    switch (static_cast<uint16_t>(address - base_)) {
    case RegData:
        return (mode() == EcrPs2Byte || !hasEcr_) && (control_ & ControlReverse) ? lines_ : data_;
    case RegControl:
        return control_;
    case RegEcr:
        return hasEcr_ ? ecr_ : 0xFF;
    default:
        return 0xFF;
    }
}

[[gnu::always_inline]] inline void Board::WriteRegister(uint16_t address, uint8_t value)
{
    ownClock_.Advance(1);
    if (address == eppDataAddress_)
        return WriteEpp(value);
    if (address == controlAddress_)
        return WriteControl(value);
    if (base_ == 0)
        return;
    switch (static_cast<uint16_t>(address - base_)) {
    case RegData:
        data_ = value;
        break;
    case RegStatus:
        // This chip clears its EPP time-out bit when a 1 is written to it.
        if (value & StatusEppTimeout) {
            eppTimeout_ = false;
            statusState_ = StatusStale;
        }
        break;
    case RegEcr:
        if (hasEcr_) {
            ecr_ = value;
            SelectBus();
        }
        break;
    default:
        break;
    }
}

uint8_t Board::Read(uint16_t address)
{
    return ReadRegister(address);
}

void Board::Write(uint16_t address, uint8_t value)
{
    WriteRegister(address, value);
}

uint8_t TracedBoard::Read(uint16_t address)
{
    const uint8_t value = ReadRegister(address);
    if (tap_)
        tap_->SawRead(address, value);
    return value;
}

void TracedBoard::Write(uint16_t address, uint8_t value)
{
    WriteRegister(address, value);
    if (tap_)
        tap_->SawWrite(address, value);
}

bool Board::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    ports.Base = controller_.config().ports;
    ports.Count = static_cast<int>(std::count_if(ports.Base.begin(), ports.Base.end(), [](uint16_t b) { return b != 0; }));
    portAccessReady = true;
    return true;
}

void Board::CloseIoAccess(bool& portAccessReady)
{
    portAccessReady = false;
}

// BUSY moves with the handshake's every step: the status lines were worked out for both of
// its levels, so the step picks one pair.
void Board::SetBusy(bool busy)
{
    busy_ = busy;
    statusBefore_ = statusWithBusy_[busy][0];
    statusAfter_ = statusWithBusy_[busy][1];
}

// Which of the two ways to the controller is open: EPP cycles, or the handshake on the
// control lines; a chip without an ECR keeps both open. Neither while INIT holds the
// controller in reset.
void Board::SelectBus()
{
    eppBus_ = !inReset_ && (mode() == EcrEpp || !hasEcr_);
    handshakeBus_ = !inReset_ && (mode() != EcrEpp || !hasEcr_);
}

void Board::WriteControl(uint8_t value)
{
    const uint8_t before = control_;
    control_ = value;
    if ((before ^ value) & ControlNoInit)
        return MoveInit(before, value);
    if (handshakeBus_)
        StepHandshake(before, value);
}

// INIT moved. Asserted, it is the reset pulse; released, the controller listens again, and
// the same write may already be a step of the handshake.
void Board::MoveInit(uint8_t before, uint8_t value)
{
    if (!(value & ControlNoInit)) {
        controller_.Reset();
        inReset_ = true;
        busy_ = true;
        lines_ = 0xFF;
    } else {
        inReset_ = false;
    }
    statusState_ = StatusStale;
    SelectBus();
    if (handshakeBus_)
        StepHandshake(before, value);
}

inline void Board::StepHandshake(uint8_t before, uint8_t value)
{
    if (SendStrobe(value) && !SendStrobe(before)) {
        // BUSY drops as the byte is latched, and the controller takes it.
        if (controller_.ReadyForByte()) {
            SetBusy(false);
            controller_.TakeByte(data_);
        }
    } else if (ReceiveRequest(value) && !ReceiveRequest(before)) {
        if (controller_.HasByte()) {
            lines_ = controller_.FetchByte();
            SetBusy(false);
        }
    } else if (!(value & (ControlStrobe | ControlAutoFeed))) {
        SetBusy(true);
    }
}

// On the board's own clock a byte due is a comparison away; the outside clock takes a call,
// which the rest of the read then need not prepare for.
uint8_t Board::ReadEpp()
{
    if (!EppCycleRuns(ControlEppRead))
        return 0xFF; // no cycle runs, and the bus floats high
    if (eppBus_ && ownTime_ && ownClock_.Ticks() >= controller_.ReplyDue())
        return controller_.FetchByte();
    return ReadEppOnAnyClock();
}

uint8_t Board::ReadEppOnAnyClock()
{
    if (eppBus_ && controller_.HasByte())
        return controller_.FetchByte();
    return MissEppCycle();
}

void Board::WriteEpp(uint8_t value)
{
    if (!EppCycleRuns(ControlIdle))
        return;
    if (eppBus_ && controller_.ReadyForByte())
        controller_.TakeByte(value);
    else
        MissEppCycle();
}

// An EPP cycle nobody answered: in EPP mode the chip times out; in any other mode the
// cycle never ran. Either way a read sees the bus float high.
uint8_t Board::MissEppCycle()
{
    if (mode() == EcrEpp || !hasEcr_) {
        eppTimeout_ = true;
        statusState_ = StatusStale;
    }
    return 0xFF;
}

} // namespace orvex::sim
