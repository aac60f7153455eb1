#include "port/trace/VcdWriter.h"

#include <cerrno>
#include <cstring>

#include "base/Format.h"
#include "base/Version.h"

namespace orvex {

namespace {
constexpr size_t BufferSize = 1 << 16;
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
    timeWritten_ = true;
}

void VcdWriter::AdvanceTime(uint64_t time)
{
    uint64_t carry = time - lastTime_;
    lastTime_ = time;
    timeWritten_ = true;
    for (int i = timeLength_ - 1; carry != 0 && i >= 0; --i) {
        carry += static_cast<uint64_t>(timeDigits_[i] - '0');
        timeDigits_[i] = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    // A carry out of the top digit: the number grows by as many digits as it needs.
    if (carry != 0) {
        char top[20];
        int count = 0;
        while (carry != 0) {
            top[count++] = static_cast<char>('0' + carry % 10);
            carry /= 10;
        }
        std::memmove(timeDigits_ + count, timeDigits_, static_cast<size_t>(timeLength_));
        for (int i = 0; i < count; ++i)
            timeDigits_[i] = top[count - 1 - i];
        timeLength_ += count;
    }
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
