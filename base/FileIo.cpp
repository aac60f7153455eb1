#include "base/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace orvex {
namespace {

#ifdef _WIN32
constexpr int ReadFlags = O_RDONLY | O_BINARY;
constexpr int CreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
int GetPid() { return _getpid(); }
#else
// Non-blocking, so that opening a FIFO with no writer returns at once and can be refused.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
constexpr int CreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
int GetPid() { return getpid(); }
#endif

std::string SystemText(int err) { return std::strerror(err); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result, which for a write can be the first sign of a full disk.
    int Close()
    {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(GetPid()) + "-" + std::to_string(counter++);
}

} // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error)
{
    Fd fd(::open(path.c_str(), ReadFlags));
    if (fd.get() < 0) {
        error = SystemText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = SystemText(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = SystemText(EISDIR);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::string data;
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The size may change under us: read to the end, but never past the limit.
    for (;;) {
        if (got == data.size()) {
            if (data.size() > maxBytes)
                break;
            data.resize(data.size() + 4096);
        }
        const auto n = ::read(fd.get(), data.data() + got, static_cast<unsigned>(data.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = SystemText(errno);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    data.resize(got);
    bytes = std::move(data);
    return true;
}

#ifndef _WIN32
// A device or FIFO named as the file (/dev/null, /dev/stdout, a pipe), or anything under /dev or
// /proc, is written into, never replaced: renaming over it would put a regular file where the
// device or the system's own link was.
bool IsSpecialFile(const std::string& path)
{
    if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0)
        return true;
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode);
}

bool WriteIntoSpecialFile(const std::string& path, std::string_view bytes, std::string& error, WriteStep& failedAt)
{
    // Appending keeps what a shell's redirection of /dev/stdout to a file already holds.
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        error = SystemText(errno);
        failedAt = WriteStep::Open;
        return false;
    }
    if (!WriteAll(fd.get(), bytes) || fd.Close() != 0) {
        error = SystemText(errno);
        failedAt = WriteStep::Write;
        return false;
    }
    return true;
}
#endif

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error, WriteStep* failedAt)
{
    WriteStep unused = WriteStep::Write;
    WriteStep& step = failedAt ? *failedAt : unused;
#ifndef _WIN32
    if (IsSpecialFile(path))
        return WriteIntoSpecialFile(path, bytes, error, step);
#endif
    // The new file takes the old one's permissions; a first file gets the usual 0666 less umask.
    unsigned mode = 0666;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;

    const std::string tmp = TemporaryName(path);
    Fd fd(::open(tmp.c_str(), CreateFlags, mode));
    if (fd.get() < 0) {
        error = SystemText(errno);
        step = WriteStep::Open;
        return false;
    }
    bool ok = WriteAll(fd.get(), bytes);
#ifndef _WIN32
    ok = ok && ::fsync(fd.get()) == 0;
#endif
    int savedErrno = errno;
    if (fd.Close() != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        error = SystemText(savedErrno);
        step = WriteStep::Write;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        error = ec.message();
        step = WriteStep::Write;
        return false;
    }
    return true;
}

} // namespace orvex
