#include "port/trace/VcdWriter.h"

#include <cerrno>
#include <cstring>

#include "base/Format.h"
#include "base/Version.h"

namespace orvex {

namespace {
constexpr size_t BufferSize = 1 << 16;

// "00" to "99": two decimal digits per step of a conversion.
constexpr char DigitPairs[] = "0001020304050607080910111213141516171819"
                              "2021222324252627282930313233343536373839"
                              "4041424344454647484950515253545556575859"
                              "6061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";
} // namespace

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

constinit const std::array<VcdWriter::BusText, 256> VcdWriter::BusTexts = MakeBusTexts();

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

// Most steps are below a hundred units: they change the last pair of digits, and now and then
// carry one into the pairs before it. A longer step, or a carry into the top digits (where the
// number may grow), converts the time anew.
void VcdWriter::AdvanceTime(uint64_t time)
{
    const uint64_t step = time - lastTime_;
    lastTime_ = time;
    int at = timeLength_ - 2;
    if (step >= 100 || at < 0) {
        SetTimeDigits(time);
        return;
    }
    unsigned pair = PairAt(at) + static_cast<unsigned>(step);
    while (pair >= 100) {
        std::memcpy(timeDigits_ + at, DigitPairs + 2 * (pair - 100), 2);
        at -= 2;
        if (at < 0) {
            SetTimeDigits(time);
            return;
        }
        pair = PairAt(at) + 1;
    }
    std::memcpy(timeDigits_ + at, DigitPairs + 2 * pair, 2);
}

void VcdWriter::SetTimeDigits(uint64_t time)
{
    char digits[20];
    int at = sizeof digits;
    while (time >= 100) {
        at -= 2;
        std::memcpy(digits + at, DigitPairs + 2 * (time % 100), 2);
        time /= 100;
    }
    if (time >= 10) {
        at -= 2;
        std::memcpy(digits + at, DigitPairs + 2 * time, 2);
    } else {
        digits[--at] = static_cast<char>('0' + time);
    }
    timeLength_ = static_cast<int>(sizeof digits) - at;
    std::memcpy(timeDigits_, digits + at, static_cast<size_t>(timeLength_));
}

void VcdWriter::Flush()
{
    if (!file_ || used_ == 0)
        return;
    if (std::fwrite(buffer_.data(), 1, used_, file_) != used_ || std::fflush(file_) != 0) {
        failure_ = Format("writing the trace %s failed: %s", path_.c_str(), std::strerror(errno));
        std::fclose(file_);
        file_ = nullptr;
    }
    used_ = 0;
}

void VcdWriter::Put(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        PutChar(text[i]);
}

void VcdWriter::PutChar(char c)
{
    if (used_ == buffer_.size())
        Flush();
    if (file_)
        buffer_[used_++] = c;
}

void VcdWriter::PutNumber(uint64_t n)
{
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
