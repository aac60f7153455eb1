#include "port/trace/LineDecoder.h"

#include <bit>

#include "port/Port.h"

namespace orvex {

namespace {
struct SignalName {
    char id;
    const char* name;
    int width;
};

// In the order of LineDecoder::Signal.
constexpr SignalName Signals[] = {
    {'!', "nStrobe", 1}, {'"', "nAutoFd", 1}, {'#', "nInit", 1},   {'$', "nSelectIn", 1}, {'%', "Dir", 1},
    {'&', "nAck", 1},    {'\'', "Busy", 1},   {'(', "PE", 1},      {')', "Select", 1},    {'*', "nError", 1},
    {'+', "Timeout", 1}, {',', "D", 8},       {'-', "EppData", 8}, {'.', "EcrMode", 3},
};

// The lines as levels of the register's bits: these lines are the inverse of their bit.
constexpr uint8_t StatusInverted = StatusBusy;
constexpr uint8_t ControlInverted = ControlStrobe | ControlAutoFeed | ControlSelectIn;
constexpr uint8_t StatusLineBits = StatusBusy | StatusAck | StatusPe | StatusSelect | StatusError | StatusEppTimeout;
constexpr uint8_t ControlLineBits = ControlStrobe | ControlAutoFeed | ControlNoInit | ControlSelectIn | ControlReverse;
} // namespace

const LineDecoder::LineIds LineDecoder::StatusIds = {
    Signals[Timeout].id, 0, 0, Signals[NError].id, Signals[Select].id, Signals[Pe].id, Signals[NAck].id,
    Signals[Busy].id,
};
const LineDecoder::LineIds LineDecoder::ControlIds = {
    Signals[NStrobe].id, Signals[NAutoFd].id, Signals[NInit].id, Signals[NSelectIn].id, 0, Signals[Dir].id, 0, 0,
};

LineDecoder::LineDecoder()
{
    busValues_.fill(-1);
}

bool LineDecoder::Open(const std::string& path, uint64_t frequency, std::string& error)
{
    frequency_ = frequency;
    // The largest power of ten nanoseconds that still splits a tick in two: on the virtual
    // board's microsecond ticks 100 ns, on a nanosecond counter 1 ns. Short times keep the
    // file small.
    const uint64_t tickNs = frequency_ == 0 ? 1 : 1000000000 / frequency_;
    unitNs_ = 1;
    while (unitNs_ * 10 <= tickNs / 2 && unitNs_ < 100000000)
        unitNs_ *= 10;
    static const char* const Scales[] = {"1ns", "10ns", "100ns", "1us", "10us", "100us", "1ms", "10ms", "100ms"};
    int scale = 0;
    for (uint64_t u = unitNs_; u > 1; u /= 10)
        ++scale;
    if (!vcd_.Open(path, Scales[scale], error))
        return false;
    for (const SignalName& s : Signals)
        vcd_.Declare(s.id, s.name, s.width);
    vcd_.EndDefinitions();
    const uint64_t perSecond = 1000000000 / unitNs_;
    unitsPerTick_ = frequency_ != 0 && perSecond % frequency_ == 0 ? perSecond / frequency_ : 0;
    return true;
}

// The functions that run for every access are inlined into the block's loop, so that the
// decoder's state stays in registers from one access to the next.
[[gnu::always_inline]] inline uint64_t LineDecoder::TimeOf(uint64_t ticks) const
{
    if (unitsPerTick_ != 0)
        return ticks * unitsPerTick_;
    if (frequency_ == 0)
        return 0;
    const uint64_t perSecond = 1000000000 / unitNs_;
    return ticks / frequency_ * perSecond + ticks % frequency_ * perSecond / frequency_;
}

// The port that address is a register of, tried in the order of the list; false when none.
bool LineDecoder::SwitchPort(uint16_t address)
{
    for (uint16_t base : bases_) {
        if (base == 0 || base == lastBase_)
            continue;
        const uint16_t r = static_cast<uint16_t>(address - base);
        if (r == RegData || r == RegStatus || r == RegControl || r == RegEppData || r == RegEcr) {
            lastBase_ = base;
            return true;
        }
    }
    return false;
}

// The lines named by which take the given levels; those that change go out under time, lowest
// bit first.
[[gnu::always_inline]] inline char* LineDecoder::SetLines(
    char* out, Lines& lines, const LineIds& ids, uint8_t levels, uint8_t which, uint64_t time)
{
    unsigned changed = ((levels ^ lines.levels) | ~lines.shown) & which;
    if (changed == 0)
        return out;
    lines.levels = static_cast<uint8_t>((lines.levels & ~which) | (levels & which));
    lines.shown |= which;
    out = vcd_.Time(out, time);
    do {
        const int bit = std::countr_zero(changed);
        out = VcdWriter::Line(out, ids[bit], levels >> bit & 1u);
        changed &= changed - 1;
    } while (changed != 0);
    return out;
}

[[gnu::always_inline]] inline char* LineDecoder::SetBus(char* out, Signal bus, uint8_t value, uint64_t time)
{
    int& shown = busValues_[bus - Data];
    if (shown == value)
        return out;
    shown = value;
    out = vcd_.Time(out, time);
    return VcdWriter::Bus(out, Signals[bus].id, value);
}

[[gnu::always_inline]] inline char* LineDecoder::EppCycle(char* out, uint8_t value, bool write, uint64_t now)
{
    out = SetBus(out, Data, value, now);
    out = SetBus(out, EppData, value, now);
    // Low: nAutoFd (nDataStb), and for a write nStrobe (nWrite).
    const uint8_t strobes = write ? ControlStrobe | ControlAutoFeed : ControlAutoFeed;
    pulse_ = true;
    pulseTime_ = now;
    return SetLines(out, controlLines_, ControlIds, controlLines_.levels & ~strobes, strobes, now);
}

// The strobes of the last EPP cycle go back to what the control register says, halfway
// between the cycle and now, so that back-to-back cycles stay apart. Not inlined: in the loop
// it made the accesses of runs without EPP cycles dearer.
char* LineDecoder::EndPulse(char* out, uint64_t now)
{
    pulse_ = false;
    const uint8_t control = control_ < 0 ? ControlIdle : static_cast<uint8_t>(control_);
    const uint64_t release = now > pulseTime_ + 1 ? pulseTime_ + (now - pulseTime_) / 2 : pulseTime_ + 1;
    const uint8_t strobes = ControlStrobe | ControlAutoFeed;
    return SetLines(out, controlLines_, ControlIds, control ^ ControlInverted, strobes, release);
}

// Nearly every access is to a register of the port addressed last: one switch on the offset
// from it tells both. Any other address switches to the port it belongs to, if any.
[[gnu::always_inline]] inline char* LineDecoder::DecodeRegister(
    char* out, uint16_t address, uint8_t value, bool write, uint64_t now)
{
    for (;;) {
        switch (address - lastBase_) {
        case RegData:
            return SetBus(out, Data, value, now);
        case RegStatus:
            // A status write clears the EPP time-out on some chips; it drives no line.
            if (write)
                return out;
            return SetLines(out, statusLines_, StatusIds, value ^ StatusInverted, StatusLineBits, now);
        case RegControl:
            control_ = value;
            return SetLines(out, controlLines_, ControlIds, value ^ ControlInverted, ControlLineBits, now);
        case RegEppData:
            return EppCycle(out, value, write, now);
        case RegEcr:
            return SetBus(out, EcrMode, value >> 5, now);
        default:
            if (!SwitchPort(address))
                return out;
        }
    }
}

// Record reserves room once for all that one access writes, at most an ended pulse (a time and
// two lines) and an EPP cycle (a time, two buses and two lines); a status read writes less.
static_assert(2 * VcdWriter::LongestTime + 2 * VcdWriter::LongestBus + 4 * VcdWriter::LineLength <=
              VcdWriter::RoomPerReserve);

[[gnu::always_inline]] inline void LineDecoder::Record(uint16_t address, uint8_t value, bool write)
{
    char* out = vcd_.Begin();
    if (!out)
        return;
    const uint64_t now = TimeOf(ticks_);
    if (pulse_)
        out = EndPulse(out, now);
    vcd_.End(DecodeRegister(out, address, value, write, now));
}

[[gnu::always_inline]] inline void LineDecoder::Decode(PortAccess access)
{
    ticks_ += access.step();
    switch (access.kind()) {
    case PortAccess::Read:
    case PortAccess::Write:
        Record(access.address(), access.value(), access.kind() == PortAccess::Write);
        break;
    case PortAccess::Base:
        bases_[access.value()] = access.address();
        break;
    case PortAccess::Close:
        if (pulse_) {
            if (char* out = vcd_.Begin())
                vcd_.End(EndPulse(out, TimeOf(ticks_)));
        }
        vcd_.Flush();
        break;
    case PortAccess::Elapse:
        break;
    }
}

void LineDecoder::Decode(const PortAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Decode(accesses[i]);
}

} // namespace orvex
