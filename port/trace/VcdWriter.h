// A Value Change Dump file written as it goes: the signals are declared once, then only their
// changes follow, each under the time it happened (in units of the timescale). Output is
// buffered; a failed write is remembered and ends the recording, never the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvex {

class VcdWriter {
public:
    VcdWriter() = default;
    ~VcdWriter();
    VcdWriter(const VcdWriter&) = delete;
    VcdWriter& operator=(const VcdWriter&) = delete;

    // Creates or truncates path; false with a one-line reason. timescale: "1ns", "100ns", ...
    bool Open(const std::string& path, const char* timescale, std::string& error);
    // id: one printable character naming the signal in the file; width 1 is a line, more a bus.
    void Declare(char id, const char* name, int width);
    // Ends the header; every declared signal starts out unknown (x) at time 0.
    void EndDefinitions();
    // Inline: it runs for every change.
    void Change(uint64_t time, char id, unsigned value, int width);
    // Writes out what is buffered; the file stays open.
    void Flush();
    // Empty while every write succeeded.
    const std::string& failure() const { return failure_; }

private:
    void Put(const char* text, size_t size);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutChar(char c);
    void PutNumber(uint64_t n);
    // Room for one change (a time, a value of up to 32 bits and an id) in the buffer.
    static constexpr size_t LongestChange = 64;
    bool Reserve();
    void AdvanceTime(uint64_t time);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    std::vector<std::pair<char, int>> declared_; // id and width, for the initial x values
    uint64_t lastTime_ = 0;
    bool timeWritten_ = false;
    // lastTime_ in decimal, kept up to date by adding the step: times rise by little, so
    // this touches a digit or two where a conversion would divide for every digit.
    char timeDigits_[20] = {'0'};
    int timeLength_ = 1;
    std::string failure_;
};

inline bool VcdWriter::Reserve()
{
    if (used_ + LongestChange > buffer_.size())
        Flush();
    return file_ != nullptr;
}

inline void VcdWriter::Change(uint64_t time, char id, unsigned value, int width)
{
    if (!Reserve())
        return;
    char* out = buffer_.data() + used_;
    if (!timeWritten_ || time > lastTime_) {
        AdvanceTime(time);
        // All 20 places in one copy, the room reserved: cheaper than a loop over the digits.
        *out++ = '#';
        std::memcpy(out, timeDigits_, sizeof timeDigits_);
        out += timeLength_;
        *out++ = '\n';
    }
    if (width == 1) {
        *out++ = value ? '1' : '0';
    } else {
        // The bus's bits from the highest set one down, as the format allows.
        *out++ = 'b';
        int top = width - 1;
        while (top > 0 && !(value >> top & 1))
            --top;
        for (int bit = top; bit >= 0; --bit)
            *out++ = (value >> bit & 1) ? '1' : '0';
        *out++ = ' ';
    }
    *out++ = id;
    *out++ = '\n';
    used_ = static_cast<size_t>(out - buffer_.data());
}

} // namespace orvex
