/*
 * Writes a Value Change Dump through its own buffer. Open writes the header, Declare each
 * variable, and EndDefinitions the $dumpvars section with every declared variable at x, after
 * which value changes follow. Flush hands the buffer to fwrite; on failure it records failure_ and
 * closes the file, and PutChar then drops every character. The current time is kept as decimal
 * text in timeText_, either rewritten by SetTimeText or counted on by CarryTime. BusTexts holds
 * the bus text for each byte, built once.
 */
#include "port/trace/VcdWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Format.h"
#include "base/Version.h"

namespace orvex {

namespace {
constexpr size_t BufferSize = 1 << 16;
} // namespace

// Each value gets 'b', its bits from the highest set one down with no leading zeros, then the
// space before the id. For example, 5 gives top 2 and "b101 ", while 0 gives "b0 ".
constexpr std::array<VcdWriter::BusText, 256> VcdWriter::MakeBusTexts()
{
    std::array<BusText, 256> texts{};
    for (unsigned value = 0; value < texts.size(); ++value) {
        BusText& t = texts[value];
        int top = 7;
        while (top > 0 && !(value >> top & 1))
            --top;
        t.text[t.length++] = 'b';
        for (int bit = top; bit >= 0; --bit)
            t.text[t.length++] = (value >> bit & 1) ? '1' : '0';
        t.text[t.length++] = ' ';
    }
    return texts;
}

// constinit makes the table built at compile time, before any writer exists.
constinit const std::array<VcdWriter::BusText, 256> VcdWriter::BusTexts = MakeBusTexts();

VcdWriter::VcdWriter()
{
    // Starting all '0' lets SetTimeText and CarryTime write only the places a number grows into.
    std::memset(timeText_, '0', sizeof timeText_);
}

VcdWriter::~VcdWriter()
{
    Flush();
    if (file_)
        std::fclose(file_);
}

bool VcdWriter::Open(const std::string& path, const char* timescale, std::string& error)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = Format("cannot write the trace %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    path_ = path;
    buffer_.resize(BufferSize);
    next_ = buffer_.data();
    // Past beginLimit_ the buffer still holds one full reserve plus the copy overrun.
    beginLimit_ = next_ + BufferSize - RoomPerReserve - CopyOverrun;
    Put(Format("$version orvex %s $end\n$timescale %s $end\n$scope module port $end\n", ProgramVersion, timescale));
    return true;
}

void VcdWriter::Declare(char id, const char* name, int width)
{
    declared_.emplace_back(id, width);
    Put("$var wire ");
    PutNumber(static_cast<uint64_t>(width));
    PutChar(' ');
    PutChar(id);
    PutChar(' ');
    Put(name, std::strlen(name));
    if (width > 1)
        Put(Format(" [%d:0]", width - 1));
    Put(" $end\n");
}

void VcdWriter::EndDefinitions()
{
    Put("$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n");
    for (const auto& [id, width] : declared_) {
        if (width > 1)
            Put("bx ");
        else
            PutChar('x');
        PutChar(id);
        PutChar('\n');
    }
    Put("$end\n");
}

// The last two digits ran over a hundred: the carry goes on into the pairs before them, and the
// number grows when it reaches past its first digit.
void VcdWriter::CarryTime(unsigned lastPair)
{
    // For example, with 199 shown and lastPair 100, the last pair becomes 00 and the one before
    // goes from 01 to 02. The text reads 200 and the length stays 3.
    int at = TimeEnd - 2;
    unsigned pair = lastPair;
    while (pair >= 100) {
        SetPair(at, pair - 100);
        at -= 2;
        pair = PairAt(at) + 1;
    }
    SetPair(at, pair);
    timeLength_ = std::max(timeLength_, TimeEnd - at - (pair < 10 ? 1 : 0));
}

// Only places the number grows into are written over: those before it keep their '0's.
void VcdWriter::SetTimeText(uint64_t time)
{
    // For example, 1234 writes pair 34 then 12, for a length of 4, while 7 writes one digit, for a
    // length of 1.
    int at = TimeEnd;
    while (time >= 100) {
        at -= 2;
        SetPair(at, static_cast<unsigned>(time % 100));
        time /= 100;
    }
    if (time >= 10) {
        at -= 2;
        SetPair(at, static_cast<unsigned>(time));
    } else {
        timeText_[--at] = static_cast<char>('0' + time);
    }
    timeLength_ = TimeEnd - at;
}

void VcdWriter::Flush()
{
    const size_t used = static_cast<size_t>(next_ - buffer_.data());
    // Nothing is written when the buffer is empty or a failure has already closed the file.
    if (!file_ || used == 0)
        return;
    if (std::fwrite(buffer_.data(), 1, used, file_) != used || std::fflush(file_) != 0) {
        failure_ = Format("writing the trace %s failed: %s", path_.c_str(), std::strerror(errno));
        std::fclose(file_);
        file_ = nullptr;
    }
    // The cursor is reset on failure too, so later writes never run past the buffer.
    next_ = buffer_.data();
}

void VcdWriter::Put(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        PutChar(text[i]);
}

void VcdWriter::PutChar(char c)
{
    // The buffer is flushed only when completely full.
    if (next_ == buffer_.data() + buffer_.size())
        Flush();
    if (file_)
        *next_++ = c;
}

void VcdWriter::PutNumber(uint64_t n)
{
    // Twenty digits hold the largest uint64_t value.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0)
        PutChar(digits[--count]);
}

} // namespace orvex
