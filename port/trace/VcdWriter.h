// A Value Change Dump file written as it goes: the signals are declared once, then only their
// changes follow, each under the time it happened (in units of the timescale). Output is
// buffered; a failed write is remembered and ends the recording, never the run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvex {

class VcdWriter {
public:
    VcdWriter();
    ~VcdWriter();
    VcdWriter(const VcdWriter&) = delete;
    VcdWriter& operator=(const VcdWriter&) = delete;

    // Creates or truncates path; false with a one-line reason. timescale: "1ns", "100ns", ...
    bool Open(const std::string& path, const char* timescale, std::string& error);
    // id: one printable character naming the signal in the file; width 1 is a line, more a bus.
    void Declare(char id, const char* name, int width);
    // Ends the header; every declared signal starts out unknown (x) at time 0.
    void EndDefinitions();

    // Changes go out in groups, written straight into the buffer through a cursor that the
    // caller keeps in a register (a member would be reloaded after every byte stored): Begin
    // makes room for RoomPerReserve bytes and returns where to write (null once writing failed),
    // Time, Line and Bus write there and return where the next change goes, and End takes the
    // group in. Inline: they run for every change.
    static constexpr size_t RoomPerReserve = 96;
    static constexpr size_t LongestTime = 22; // '#', 20 digits, newline
    static constexpr size_t LineLength = 3;
    static constexpr size_t LongestBus = 12;  // 'b', 8 bits, a space, the id, newline
    char* Begin();
    // The changes that follow happened at time; it is written only when later than the last.
    char* Time(char* out, uint64_t time);
    static char* Line(char* out, char id, unsigned level);
    // A bus of up to 8 bits.
    static char* Bus(char* out, char id, uint8_t value);
    void End(char* out) { next_ = out; }

    // Writes out what is buffered; the file stays open.
    void Flush();
    // Empty while every write succeeded.
    const std::string& failure() const { return failure_; }

private:
    // A bus value as written, "b" and its bits from the highest set one down (as the format
    // allows) and a space, in a fixed-size slot so that it goes out in one 16-byte copy.
    struct BusText {
        char text[15];
        uint8_t length;
    };
    static const std::array<BusText, 256> BusTexts;
    static constexpr std::array<BusText, 256> MakeBusTexts();
    // The fixed-size copies of a time's digits and a bus's text write up to this far past the
    // end of what they add.
    static constexpr size_t CopyOverrun = 20;

    void Put(const char* text, size_t size);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutChar(char c);
    void PutNumber(uint64_t n);
    // "00" to "99": two decimal digits at a time.
    static constexpr char DigitPairs[] = "0001020304050607080910111213141516171819"
                                         "2021222324252627282930313233343536373839"
                                         "4041424344454647484950515253545556575859"
                                         "6061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";
    void AddToTime(unsigned step);
    void CarryTime(unsigned lastPair);
    void SetTimeText(uint64_t time);
    unsigned PairAt(int at) const
    {
        return static_cast<unsigned>(timeText_[at] - '0') * 10 + static_cast<unsigned>(timeText_[at + 1] - '0');
    }
    void SetPair(int at, unsigned pair) { std::memcpy(timeText_ + at, DigitPairs + 2 * pair, 2); }

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> buffer_;
    char* next_ = nullptr;       // where the next byte goes in buffer_
    char* beginLimit_ = nullptr; // past it, Begin writes the buffer out first
    std::vector<std::pair<char, int>> declared_; // id and width, for the initial x values
    uint64_t lastTime_ = 0;
    // lastTime_ in decimal, its digits ending at TimeEnd so that the last two have a fixed
    // place, and the 20 bytes from its first digit on always inside. The places before it hold
    // '0's: a carry out of its first digit only makes it longer.
    static constexpr int TimeEnd = 40;
    char timeText_[TimeEnd + 20];
    int timeLength_ = 1;
    std::string failure_;
};

inline char* VcdWriter::Begin()
{
    if (next_ > beginLimit_)
        Flush();
    return file_ ? next_ : nullptr;
}

inline char* VcdWriter::Time(char* out, uint64_t time)
{
    if (time <= lastTime_)
        return out;
    // Times rise by little: a step under a hundred units is added to the last two digits. A
    // longer step, or one from a time of a single digit, converts the time anew.
    const uint64_t step = time - lastTime_;
    if (step < 100 && lastTime_ >= 10)
        AddToTime(static_cast<unsigned>(step));
    else
        SetTimeText(time);
    lastTime_ = time;
    // Read once: the bytes stored might alias it, for all the compiler knows.
    const int length = timeLength_;
    *out = '#';
    // All 20 places in one copy, the room reserved: cheaper than a copy of the digits' length.
    std::memcpy(out + 1, timeText_ + TimeEnd - length, 20);
    out[1 + length] = '\n';
    return out + length + 2;
}

inline void VcdWriter::AddToTime(unsigned step)
{
    const unsigned pair = PairAt(TimeEnd - 2) + step;
    if (pair < 100)
        SetPair(TimeEnd - 2, pair);
    else
        CarryTime(pair);
}

inline char* VcdWriter::Line(char* out, char id, unsigned level)
{
    out[0] = static_cast<char>('0' + level);
    out[1] = id;
    out[2] = '\n';
    return out + 3;
}

inline char* VcdWriter::Bus(char* out, char id, uint8_t value)
{
    const BusText& text = BusTexts[value];
    std::memcpy(out, text.text, sizeof text);
    out[text.length] = id;
    out[text.length + 1] = '\n';
    return out + text.length + 2;
}

} // namespace orvex
