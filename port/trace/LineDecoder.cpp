#include "port/trace/LineDecoder.h"

#include "port/Port.h"

namespace orvex {

namespace {
struct SignalName {
    char id;
    const char* name;
    int width;
};

// In the order of TraceBackend::Signal.
constexpr SignalName Signals[] = {
    {'!', "nStrobe", 1}, {'"', "nAutoFd", 1}, {'#', "nInit", 1},   {'$', "nSelectIn", 1}, {'%', "Dir", 1},
    {'&', "nAck", 1},    {'\'', "Busy", 1},   {'(', "PE", 1},      {')', "Select", 1},    {'*', "nError", 1},
    {'+', "Timeout", 1}, {',', "D", 8},       {'-', "EppData", 8}, {'.', "EcrMode", 3},
};
} // namespace

LineDecoder::LineDecoder()
{
    current_.fill(-1);
}

bool LineDecoder::Open(const std::string& path, uint64_t frequency, uint64_t startTicks, std::string& error)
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
    startTicks_ = startTicks;
    ticks_ = startTicks;
    return true;
}

void LineDecoder::Decode(const PortAccess& access)
{
    ticks_ += access.step();
    accessTimed_ = false;
    switch (access.kind()) {
    case PortAccess::Read:
    case PortAccess::Write:
        Record(access.address(), access.value(), access.kind() == PortAccess::Write);
        break;
    case PortAccess::Base:
        bases_[access.value()] = access.address();
        break;
    case PortAccess::Close:
        EndPulse();
        vcd_.Flush();
        break;
    case PortAccess::Elapse:
        break;
    }
}

void LineDecoder::Record(uint16_t address, uint8_t value, bool write)
{
    if (pulse_)
        EndPulse();
    switch (RegisterOf(address)) {
    case RegData:
        Set(Data, value);
        break;
    case RegStatus:
        // A status write clears the EPP time-out on some chips; it drives no line.
        if (!write && value != status_) {
            status_ = value;
            Set(Timeout, value & 0x01);
            Set(NError, value >> 3 & 1);
            Set(Select, value >> 4 & 1);
            Set(Pe, value >> 5 & 1);
            Set(NAck, value >> 6 & 1);
            Set(Busy, ~value >> 7 & 1);
        }
        break;
    case RegControl:
        if (value != control_) {
            control_ = value;
            SetControlLines(value);
        }
        break;
    case RegEppData:
        EppCycle(value, write);
        break;
    case RegEcr:
        Set(EcrMode, value >> 5);
        break;
    default:
        break;
    }
}

int LineDecoder::RegisterOf(uint16_t address)
{
    auto offset = [address](uint16_t base) -> int {
        const uint16_t r = static_cast<uint16_t>(address - base);
        return r == RegData || r == RegStatus || r == RegControl || r == RegEppData || r == RegEcr ? r : -1;
    };
    if (lastBase_ != 0) {
        const int r = offset(lastBase_);
        if (r >= 0)
            return r;
    }
    for (uint16_t base : bases_) {
        if (base == 0 || base == lastBase_)
            continue;
        const int r = offset(base);
        if (r >= 0) {
            lastBase_ = base;
            return r;
        }
    }
    return -1;
}

void LineDecoder::Set(Signal signal, unsigned value)
{
    if (current_[signal] == static_cast<int>(value))
        return;
    current_[signal] = static_cast<int>(value);
    vcd_.Change(Now(), Signals[signal].id, value, Signals[signal].width);
}

void LineDecoder::SetControlLines(uint8_t control)
{
    Set(NStrobe, ~control & 1);
    Set(NAutoFd, ~control >> 1 & 1);
    Set(NInit, control >> 2 & 1);
    Set(NSelectIn, ~control >> 3 & 1);
    Set(Dir, control >> 5 & 1);
}

void LineDecoder::EppCycle(uint8_t value, bool write)
{
    Set(Data, value);
    Set(EppData, value);
    if (write)
        Set(NStrobe, 0);
    Set(NAutoFd, 0);
    pulse_ = true;
    pulseTime_ = Now();
}

uint64_t LineDecoder::Now()
{
    if (!accessTimed_) {
        const uint64_t ticks = ticks_ - startTicks_;
        const uint64_t perSecond = 1000000000 / unitNs_;
        if (unitsPerTick_ != 0)
            accessTime_ = ticks * unitsPerTick_;
        else if (frequency_ == 0)
            accessTime_ = 0;
        else
            accessTime_ = ticks / frequency_ * perSecond + ticks % frequency_ * perSecond / frequency_;
        accessTimed_ = true;
    }
    return accessTime_;
}

// The strobes of the last EPP cycle go back to what the control register says, halfway
// between the cycle and now, so that back-to-back cycles stay apart.
void LineDecoder::EndPulse()
{
    if (!pulse_)
        return;
    pulse_ = false;
    const uint64_t now = Now();
    const uint8_t control = control_ < 0 ? 0x04 : static_cast<uint8_t>(control_);
    const uint64_t release = now > pulseTime_ + 1 ? pulseTime_ + (now - pulseTime_) / 2 : pulseTime_ + 1;
    const uint64_t saved = accessTime_;
    accessTime_ = release;
    Set(NStrobe, ~control & 1);
    Set(NAutoFd, ~control >> 1 & 1);
    accessTime_ = saved;
}

} // namespace orvex
