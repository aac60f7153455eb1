// libFuzzer target for the host side of the board socket: a board model that answers with any
// bytes and then closes, while the host opens the connection as the front ends do (reset,
// identity, link check) and reads the serial number. The transfer mode follows the input's
// length. Nothing may crash, and nothing may wait on a board that has gone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Clock.h"
#include "base/Operator.h"
#include "link/Commands.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "port/socket/BoardSocket.h"
#include "port/socket/SocketBackend.h"

namespace {

class NoWaitClock final : public orvex::Clock {
public:
    void SleepMs(unsigned) override {}
    uint64_t Ticks() override { return 0; }
    uint64_t TickFrequency() override { return 1000; }
};

class SilentOperator final : public orvex::Operator {
public:
    int ShowMessage(orvex::MessageKind, const std::string&) override { return orvex::IDOK; }
};

struct Listener {
    Listener()
    {
        std::string error;
        uri = "unix:/tmp/orvex-fuzz-replies-" + std::to_string(getpid()) + ".sock";
        fd = orvex::ListenBoardSocket(uri, uri, error);
        if (fd < 0)
            __builtin_trap();
    }
    ~Listener()
    {
        close(fd);
        unlink(uri.substr(5).c_str());
    }
    std::string uri;
    int fd = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Listener listener;
    orvex::SocketBackend backend(listener.uri);
    NoWaitClock clock;
    SilentOperator op;
    orvex::System sys(backend, clock, op);
    if (orvex::InitPortAccess(sys) != 0)
        __builtin_trap();
    const int board = accept(listener.fd, nullptr, nullptr);
    if (board < 0)
        __builtin_trap();
    // The whole answer stream is waiting before the host asks; the host's messages are taken
    // and dropped, so that its writes never wait for room.
    if (size > 0 && send(board, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size))
        __builtin_trap();
    shutdown(board, SHUT_WR);
    std::thread drain([board] {
        uint8_t sink[4096];
        while (recv(board, sink, sizeof sink, 0) > 0) {
        }
    });
    orvex::OpenPortConnection(sys, 0, size % 2 == 0 ? orvex::LinkModeBiDir : orvex::LinkModeEpp);
    uint8_t serial[16];
    orvex::ReadSerialNumber(sys.link, serial);
    orvex::ClosePortConnection(sys);
    drain.join();
    close(board);
    return 0;
}
