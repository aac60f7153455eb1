// Loaded into qemu-system-x86_64 with LD_PRELOAD (scripts/kernel-check): each file named in
// ORVEX_RELAY opens as a ppdev device whose requests and EPP transfers a PpdevRelay answers
// from a board over the board socket. Every other call goes on to the C library unchanged.
// QEMU opens its parallel chardev with open64() (or the fortified __open64_2/openat64), then
// uses ioctl(), read() and write() on it and close() at exit.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "tests/kernel/PpdevRelay.h"
#include "tests/kernel/RelayBoard.h"
#include "tests/kernel/RelayConfig.h"

namespace {

using orvex::kernel::PpdevRelay;
using orvex::kernel::RelayBoard;
using orvex::kernel::RelayedDevice;

// One relayed descriptor. fd stays -1 while the slot is free and is stored only after relay and
// board are set, with release ordering, so the acquire load in Opened sees a complete slot.
struct OpenDevice {
    std::atomic<int> fd{-1};
    std::unique_ptr<RelayBoard> board;
    std::unique_ptr<PpdevRelay> relay;
};

// QEMU has at most three parallel ports.
OpenDevice openDevices[3];

// RTLD_NEXT finds the next definition after this library, so each wrapper below reaches the C
// library's own function instead of calling itself.
template <typename Fn>
Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Parsed once, on the first call. An unset variable counts as empty text. A parse error is printed
// and leaves no device relayed, so every open then passes through to the C library.
const std::vector<RelayedDevice>& Devices()
{
    static const std::vector<RelayedDevice> devices = [] {
        const char* boards = std::getenv("ORVEX_RELAY");
        const char* drops = std::getenv("ORVEX_RELAY_DROP");
        std::string error;
        auto parsed = orvex::kernel::ParseRelayConfig(boards ? boards : "", drops ? drops : "", error);
        if (!parsed) {
            std::fprintf(stderr, "orvex-relay: %s\n", error.c_str());
            return std::vector<RelayedDevice>{};
        }
        return *parsed;
    }();
    return devices;
}

const RelayedDevice* Relayed(const char* path)
{
    if (!path)
        return nullptr;
    for (const RelayedDevice& device : Devices()) {
        if (device.path == path)
            return &device;
    }
    return nullptr;
}

// A negative fd never matches, so the -1 held by a free slot can never be found.
OpenDevice* Opened(int fd)
{
    if (fd < 0)
        return nullptr;
    for (OpenDevice& device : openDevices) {
        if (device.fd.load(std::memory_order_acquire) == fd)
            return &device;
    }
    return nullptr;
}

// Reports failure the way C library calls do: errno holds the code and the return value is -1.
int Fail(int error)
{
    errno = error;
    return -1;
}

// The board is connected before a slot is taken, so a refused board gives ECONNREFUSED and uses no
// slot.
int OpenRelayed(const RelayedDevice& device, int flags)
{
    auto board = std::make_unique<RelayBoard>(device.path, device.uri, device.dropAfter);
    std::string error;
    if (!board->Connect(error)) {
        std::fprintf(stderr, "orvex-relay: %s: %s\n", device.path.c_str(), error.c_str());
        return Fail(ECONNREFUSED);
    }
    OpenDevice* slot = nullptr;
    // There is no break, so the last free slot of the three is chosen. With all three taken the
    // result is EMFILE, and the connected board is destroyed with its unique_ptr.
    for (OpenDevice& device : openDevices) {
        if (device.fd.load(std::memory_order_acquire) < 0)
            slot = &device;
    }
    if (!slot)
        return Fail(EMFILE);
    // A descriptor of its own, so that whatever QEMU does with it besides stays harmless.
    static const OpenFn openFile = Next<OpenFn>("open64");
    // Opening through the real open64 yields a kernel descriptor whose number stays unique while
    // it is open. Only O_CLOEXEC is carried over from the caller's flags.
    const int fd = openFile("/dev/null", O_RDWR | (flags & O_CLOEXEC));
    if (fd < 0)
        return -1;
    // The relay holds the board by reference. Moving the unique_ptr into the slot keeps the
    // object's address, so the reference stays valid.
    slot->relay = std::make_unique<PpdevRelay>(*board);
    slot->board = std::move(board);
    slot->fd.store(fd, std::memory_order_release);
    return fd;
}

// Treats a negative result as a negated errno: -5 becomes errno 5 and the return value -1. Zero
// and positive results pass through unchanged.
template <typename T>
T Result(T result)
{
    return result < 0 ? static_cast<T>(Fail(static_cast<int>(-result))) : result;
}

// The variadic mode exists only when O_CREAT or O_TMPFILE is set, so it is read only then and is 0
// otherwise.
mode_t ModeArgument(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

} // namespace

extern "C" {

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (const RelayedDevice* device = Relayed(path))
        return OpenRelayed(*device, flags);
    // The static local resolves the C library function once, on the first pass-through call.
    static const OpenFn next = Next<OpenFn>("open64");
    return next(path, flags, mode);
}

int __open64_2(const char* path, int flags)
{
    if (const RelayedDevice* device = Relayed(path))
        return OpenRelayed(*device, flags);
    static const auto next = Next<int (*)(const char*, int)>("__open64_2");
    return next(path, flags);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (const RelayedDevice* device = Relayed(path))
        return OpenRelayed(*device, flags);
    static const OpenAtFn next = Next<OpenAtFn>("openat64");
    return next(dirfd, path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    // The third argument is always read as a pointer, and it is forwarded as a pointer when the
    // call passes through.
    void* arg = va_arg(args, void*);
    va_end(args);
    if (OpenDevice* device = Opened(fd))
        return Result(device->relay->Request(request, arg));
    static const auto next = Next<int (*)(int, unsigned long, ...)>("ioctl");
    return next(fd, request, arg);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    if (OpenDevice* device = Opened(fd))
        return Result(device->relay->Read(static_cast<uint8_t*>(buffer), count));
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return next(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    if (OpenDevice* device = Opened(fd))
        return Result(device->relay->Write(static_cast<const uint8_t*>(buffer), count));
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, buffer, count);
}

int close(int fd)
{
    if (OpenDevice* device = Opened(fd)) {
        // The fd is cleared first so that Opened stops matching. The relay is reset before the
        // board because it refers to the board. The real close then closes the /dev/null
        // descriptor.
        device->fd.store(-1, std::memory_order_release);
        device->relay.reset();
        device->board.reset();
    }
    static const auto next = Next<int (*)(int)>("close");
    return next(fd);
}

} // extern "C"
