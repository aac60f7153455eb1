// The board server under load and misuse: many clients at once, valid and hostile, the client
// limit, idle and flooding connections, and a stop that no client can hold up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "base/Clock.h"
#include "port/socket/BoardSocket.h"
#include "port/socket/SocketBackend.h"
#include "sim/BoardServer.h"
#include "tests/sim/RegisterHost.h"

namespace orvex::sim {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The 16 identity bytes the default board answers to command 1, in EPP and in BiDir mode alike.
const std::vector<int> Identity{0x05, 0x01, 0x52, 0x01, 0x80, 0x00, 0x00, 0x24,
                                0xF4, 0x00, 0x00, 0x5A, 0x62, 0x02, 0x00, 0x00};

// Counts the entries of /proc/self/fd, the open descriptors of this process. The iterator's own
// descriptor is counted on every call, so two counts compare fairly.
size_t OpenDescriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Counts the messages a host sends through it.
class CountingPort final : public PortIo {
public:
    // Each Read and Write passed on to inner_ adds one to messages, a plain counter read by the
    // one thread that uses this wrapper.
    explicit CountingPort(PortIo& inner) : inner_(inner) {}
    uint8_t Read(uint16_t address) override
    {
        ++messages;
        return inner_.Read(address);
    }
    void Write(uint16_t address, uint8_t value) override
    {
        ++messages;
        inner_.Write(address, value);
    }
    uint64_t messages = 0;

private:
    PortIo& inner_;
};

ServerLimits Limits(int maxClients, std::chrono::milliseconds idleTimeout)
{
    ServerLimits limits;
    limits.maxClients = maxClients;
    limits.idleTimeout = idleTimeout;
    return limits;
}

// A board server on its own thread.
class Served {
public:
    // Listens on loopback TCP port 0 so the system picks a free port, with remote access off.
    // Serve starts on its thread only after that, so address() is ready for clients.
    explicit Served(ServerLimits limits) : server_(BoardConfig{}, clock_, std::move(limits))
    {
        std::string error;
        EXPECT_TRUE(server_.Listen("tcp:127.0.0.1:0", false, error)) << error;
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~Served() { Stop(); }

    // How long the server took to stop.
    std::chrono::milliseconds Stop()
    {
        const auto start = SteadyClock::now();
        // The server is asked to stop first and the thread joined after. joinable guards the join,
        // so the destructor's Stop after an explicit one does not join twice.
        server_.Stop();
        if (thread_.joinable())
            thread_.join();
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
    }
    const std::string& address() const { return server_.address(); }

private:
    SystemClock clock_;
    BoardServer server_;
    std::thread thread_;
};

// A failed connect is recorded as a test failure, but the negative descriptor is still returned.
int Connect(const std::string& address)
{
    std::string error;
    const int fd = ConnectBoardSocket(address, error);
    EXPECT_GE(fd, 0) << error;
    return fd;
}

// True when the server closes fd within limit (the stream ends or is reset).
bool ClosedWithin(int fd, std::chrono::milliseconds limit)
{
    const auto end = SteadyClock::now() + limit;
    uint8_t byte;
    for (;;) {
        // The time left is recomputed on each pass, so bytes the server sends are read and dropped
        // without extending the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
        if (left <= 0ms)
            return false;
        pollfd p{fd, POLLIN, 0};
        // recv gives 0 at end of stream and -1 on a reset. A byte read means the connection is
        // still open, and the loop keeps waiting.
        if (poll(&p, 1, static_cast<int>(left.count())) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0)
            return true;
    }
}

// One valid session: the identity in EPP mode, then in BiDir mode. The number of messages it
// took, or 0 when an answer was wrong.
uint64_t IdentityTwice(const std::string& address)
{
    SocketBackend backend(address);
    ParallelPortList ports;
    bool ready = false;
    // A refused connection counts as a failed session.
    if (!backend.OpenIoAccess(ports, ready))
        return 0;
    CountingPort counted(backend);
    test::RegisterHost host(counted);
    host.Ecr(0x80);
    host.EppSend(1);
    // The same identity must come back both through the EPP data register and through the
    // byte-mode handshake.
    const bool epp = host.EppReceiveAll(16) == Identity;
    host.Ecr(0x20);
    const bool bidir = host.BiDirSend(1) && host.BiDirReceiveAll(16) == Identity;
    // Any refusal reason fails the session, even when the answers matched.
    return epp && bidir && backend.RefusalReason().empty() ? counted.messages : 0;
}

TEST(BoardServerLoad, ManyClientsValidAndHostileAllServedNoDescriptorLeftStopsCleanly)
{
    // 8 workers times 40 sessions make 320 sessions. (w + s) % 8 makes cases 0 to 3 hostile and 4
    // to 7 valid, 5 of each per worker, so there are 160 of each kind.
    constexpr int Workers = 8;      // connections open at once from this side
    constexpr int Sessions = 40;    // per worker
    const size_t descriptorsBefore = OpenDescriptors();
    const auto start = SteadyClock::now();
    std::atomic<uint64_t> messages{0};
    std::atomic<int> valid{0}, hostile{0}, failures{0};
    std::chrono::milliseconds stopTime{};
    {
        // The server allows 16 clients, twice the workers, and drops a client idle for 300 ms.
        Served served(Limits(2 * Workers, 300ms));
        std::vector<std::thread> workers;
        for (int w = 0; w < Workers; ++w) {
            workers.emplace_back([&, w] {
                // Seeding by worker index sends the same junk on every run.
                std::mt19937 random(static_cast<unsigned>(w));
                for (int s = 0; s < Sessions; ++s) {
                    switch ((w + s) % 8) {
                    case 0: { // garbage: dropped at its first unknown byte
                        const int fd = Connect(served.address());
                        std::vector<uint8_t> junk(1 + random() % 64);
                        for (uint8_t& b : junk)
                            b = static_cast<uint8_t>(random());
                        // A first byte of 0x00 makes the stream start with a byte at which the
                        // server drops the connection.
                        junk[0] = 0x00;
                        send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
                        if (!ClosedWithin(fd, 2000ms))
                            ++failures;
                        close(fd);
                        ++hostile;
                        break;
                    }
                    case 1: { // a message cut short, then gone
                        const int fd = Connect(served.address());
                        // A write message stopped after one more byte and then closed, so the
                        // server meets end of stream mid-message.
                        const uint8_t part[2] = {BoardSocketWrite, 0x78};
                        send(fd, part, sizeof part, MSG_NOSIGNAL);
                        close(fd);
                        ++hostile;
                        break;
                    }
                    case 2: { // a message cut short, then silence: closed as idle
                        const int fd = Connect(served.address());
                        const uint8_t part[1] = {BoardSocketRead};
                        send(fd, part, sizeof part, MSG_NOSIGNAL);
                        // Nothing more is sent, so only the 300 ms idle limit can close this
                        // connection; 3 seconds leaves room.
                        if (!ClosedWithin(fd, 3000ms))
                            ++failures;
                        close(fd);
                        ++hostile;
                        break;
                    }
                    case 3: { // reads sent in a burst, answers never read, then gone
                        const int fd = Connect(served.address());
                        std::vector<uint8_t> burst;
                        // 20000 three-byte reads make 60000 bytes. A non-blocking send may take
                        // only part, and the answers are never read before the close.
                        for (int i = 0; i < 20000; ++i)
                            burst.insert(burst.end(), {BoardSocketRead, 0x79, 0x03});
                        send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                        close(fd);
                        ++hostile;
                        break;
                    }
                    default: {
                        const uint64_t used = IdentityTwice(served.address());
                        if (used == 0)
                            ++failures;
                        messages += used;
                        ++valid;
                        break;
                    }
                    }
                }
            });
        }
        for (std::thread& t : workers)
            t.join();
        // Stopping inside the scope lets the Served object release its descriptors before the
        // count is compared.
        stopTime = served.Stop();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
    EXPECT_EQ(failures, 0);
    EXPECT_LT(stopTime, 1000ms);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore) << "every socket, pipe and trace closed again";
    // Printed for information only; nothing is asserted on these figures.
    std::cout << "[ figures  ] " << valid + hostile << " clients (" << valid << " valid, " << hostile
              << " hostile), " << messages << " valid messages, " << elapsed.count() << " ms, stop in "
              << stopTime.count() << " ms\n";
}

TEST(BoardServerLoad, BeyondTheClientLimitARefusalAtOnceThatTheHostCallsBoardBusy)
{
    // With two places and a 60 s idle limit, a refusal under 1 s cannot come from idle timing.
    Served served(Limits(2, 60s));
    std::vector<std::unique_ptr<SocketBackend>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<SocketBackend>(served.address()));
        ParallelPortList ports;
        bool ready = false;
        ASSERT_TRUE(held.back()->OpenIoAccess(ports, ready));
        // Status bits 0xE0 reading 0xA0 mean BUSY and PE high with the interrupt line low, an idle
        // board ready for a command.
        EXPECT_EQ(test::RegisterHost(*held.back()).Status() & 0xE0, 0xA0);
    }
    const auto start = SteadyClock::now();
    SocketBackend third(served.address());
    ParallelPortList ports;
    bool ready = false;
    ASSERT_TRUE(third.OpenIoAccess(ports, ready)) << "the connection itself is taken, then closed";
    // A refused connection reads as all lines high, 0xFF, and the backend keeps the reason.
    EXPECT_EQ(test::RegisterHost(third).Status(), 0xFF);
    EXPECT_EQ(third.RefusalReason(), served.address() + ": board busy");
    EXPECT_LT(SteadyClock::now() - start, 1s);

    held.pop_back();
    bool servedAgain = false;
    // The server notices the closed client in its own time, so up to 100 tries are made 10 ms
    // apart.
    for (int attempt = 0; attempt < 100 && !servedAgain; ++attempt) {
        SocketBackend next(served.address());
        next.OpenIoAccess(ports, ready);
        servedAgain = (test::RegisterHost(next).Status() & 0xE0) == 0xA0;
        if (!servedAgain)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(servedAgain) << "a place freed is a place to take";
}

TEST(BoardServerLoad, IdleConnectionIsClosedAfterTheIdleTime)
{
    Served served(Limits(8, 200ms));
    const int fd = Connect(served.address());
    const uint8_t read[3] = {BoardSocketRead, 0x79, 0x03};
    // One whole read is traffic and restarts the idle time; its answer is left unread.
    ASSERT_EQ(send(fd, read, sizeof read, 0), 3);
    const auto start = SteadyClock::now();
    EXPECT_TRUE(ClosedWithin(fd, 3000ms));
    // The close must come no sooner than 150 ms after the read, just under the 200 ms limit.
    EXPECT_GE(SteadyClock::now() - start, 150ms) << "traffic restarts the idle time";
    close(fd);
}

TEST(BoardServerLoad, AClientThatNeverReadsHoldsUpNeitherOthersNorTheStop)
{
    Served served({});
    const int flood = Connect(served.address());
    std::vector<uint8_t> burst;
    // 4096 reads make 12288 bytes per send.
    for (int i = 0; i < 4096; ++i)
        burst.insert(burst.end(), {BoardSocketRead, 0x79, 0x03});
    // Until both socket buffers are full and the server waits for room to answer.
    size_t sent = 0;
    // Non-blocking sends go on until one takes nothing or fails, which is when both socket buffers
    // are full.
    for (;;) {
        const ssize_t n = send(flood, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    EXPECT_GT(sent, 0u);
    EXPECT_NE(IdentityTwice(served.address()), 0u) << "another client is served meanwhile";
    // Stop must not wait on the flooding client, whose answers are never read.
    EXPECT_LT(served.Stop(), 1000ms);
    close(flood);
}

TEST(BoardServerLoad, TracePathsNumberTheConnections)
{
    // Number 1 keeps the path as given. From 2 on, -N goes before the extension, or at the end
    // when the name has none, as with '.vcd' and with the dot in the directory out.d.
    EXPECT_EQ(TracePathFor("out/board.vcd", 1), "out/board.vcd");
    EXPECT_EQ(TracePathFor("out/board.vcd", 2), "out/board-2.vcd");
    EXPECT_EQ(TracePathFor("out.d/board", 3), "out.d/board-3");
    EXPECT_EQ(TracePathFor(".vcd", 2), ".vcd-2");
}

} // namespace
} // namespace orvex::sim
