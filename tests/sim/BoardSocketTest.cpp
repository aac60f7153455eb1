/*
 * Tests the socket link between the host's port backend and a board simulated on the far end of a
 * TCP or Unix socket. ServedBoard runs a BoardServer on a thread of its own, and SocketBackend
 * connects to it. RegisterHost or the link layer then drives the board through that connection.
 * Other tests stand in for the board with a bare listener from ListenBoardSocket, so they can
 * check the exact bytes the backend sends, answer slowly or misbehave. The tests also cover
 * refusal reasons, a dropped connection, the run deadline and conflicts when listening.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "base/Clock.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "port/socket/BoardSocket.h"
#include "port/socket/SocketBackend.h"
#include "sim/BoardServer.h"
#include "tests/sim/RegisterHost.h"
#include "tests/support/FakeOperator.h"

namespace orvex::sim {
namespace {

using test::RegisterHost;

std::string UnixPath(const char* name)
{
    // The process id keeps parallel test processes from sharing a socket file: name "served" and
    // pid 1234 give "unix:" + TempDir + "served1234.sock".
    return "unix:" + ::testing::TempDir() + name + std::to_string(getpid()) + ".sock";
}

// Loops because recv may return fewer bytes than asked. It stops early on end of stream or an
// error and returns only what arrived, so an empty result means the peer closed without sending.
std::vector<uint8_t> ReceiveExactly(int fd, size_t count)
{
    std::vector<uint8_t> bytes(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = recv(fd, bytes.data() + got, count - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// A board server on its own thread, stopped and joined when the test ends.
class ServedBoard {
public:
    explicit ServedBoard(const std::string& uri, const BoardConfig& config = {}) : server_(config, clock_)
    {
        std::string error;
        // If listening fails, the failure is recorded and no thread starts, so Stop only calls the
        // server's Stop.
        listening_ = server_.Listen(uri, false, error);
        EXPECT_TRUE(listening_) << error;
        if (listening_)
            thread_ = std::thread([this] { server_.Serve(); });
    }
    ~ServedBoard() { Stop(); }

    // Called explicitly by some tests and again by the destructor; the joinable check keeps the
    // second call from joining twice.
    void Stop()
    {
        server_.Stop();
        if (thread_.joinable())
            thread_.join();
    }
    const std::string& address() const { return server_.address(); }

private:
    // Declared before server_, so it is constructed first; the initializer hands it to server_ by
    // reference.
    SystemClock clock_;
    BoardServer server_;
    bool listening_ = false;
    std::thread thread_;
};

TEST(BoardSocket, MessagesOnTheWire)
{
    std::string bound, error;
    // Port 0 lets the system pick one; bound receives the resulting address for the backend to
    // connect to.
    const int listener = ListenBoardSocket("tcp:127.0.0.1:0", bound, error);
    ASSERT_GE(listener, 0) << error;
    SocketBackend backend(bound);
    ParallelPortList ports;
    bool ready = false;
    ASSERT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
    EXPECT_TRUE(ready);
    EXPECT_EQ(ports.Count, 1);
    EXPECT_EQ(ports.Base[1], 0x378);
    // The backend's connect already completed against the listen backlog, so accepting after
    // OpenIoAccess does not deadlock.
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    backend.Write(0x77A, 0x80);
    // A write goes out as four bytes: a command byte, the address low byte first (0x77A gives
    // 0x7A, 0x07), then the value.
    EXPECT_EQ(ReceiveExactly(peer, 4), (std::vector<uint8_t>{0x57, 0x7A, 0x07, 0x80}));

    // Read blocks until the board answers, so it runs on another thread while the test plays the
    // board on peer.
    std::future<uint8_t> read = std::async(std::launch::async, [&backend] { return backend.Read(0x379); });
    // A read request is three bytes, command and address, and its answer is the single byte sent
    // back.
    EXPECT_EQ(ReceiveExactly(peer, 3), (std::vector<uint8_t>{0x52, 0x79, 0x03}));
    const uint8_t answer = 0xA5;
    ASSERT_EQ(send(peer, &answer, 1, 0), 1);
    EXPECT_EQ(read.get(), 0xA5);

    backend.CloseIoAccess(ready);
    EXPECT_FALSE(ready);
    EXPECT_TRUE(ReceiveExactly(peer, 1).empty()) << "nothing else is sent, and close ends the stream";
    close(peer);
    close(listener);
}

class ServedOver : public ::testing::TestWithParam<std::string> {};

// The name generator keeps the text before the first ':', which names the instances "tcp" and
// "unix".
INSTANTIATE_TEST_SUITE_P(Transports, ServedOver, ::testing::Values("tcp:127.0.0.1:0", UnixPath("served")),
                         [](const auto& info) { return info.param.substr(0, info.param.find(':')); });

TEST_P(ServedOver, HandshakeInBothModesAndAFreshBoardPerConnection)
{
    ServedBoard served(GetParam());
    // The 16-byte reply a board with the default config gives to command 1, expected the same in
    // both modes.
    const std::vector<int> info{0x05, 0x01, 0x52, 0x01, 0x80, 0x00, 0x00, 0x24,
                                0xF4, 0x00, 0x00, 0x5A, 0x62, 0x02, 0x00, 0x00};
    {
        SocketBackend backend(served.address());
        ParallelPortList ports;
        bool ready = false;
        ASSERT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
        RegisterHost host(backend);
        // The ECR mode field sits in bits 7..5: 0x20 selects mode 1 for the BiDir handshake, 0x80
        // mode 4 for EPP.
        host.Ecr(0x20);
        ASSERT_TRUE(host.BiDirSend(1));
        EXPECT_EQ(host.BiDirReceiveAll(16), info);
        host.Ecr(0x80);
        host.EppSend(1);
        EXPECT_EQ(host.EppReceiveAll(16), info);
        host.EppSend(26); // left in echo mode
    }
    // A board the server kept from the first connection would still be echoing, so the identity
    // request below would not return info.
    SocketBackend next(served.address());
    ParallelPortList ports;
    bool ready = false;
    ASSERT_TRUE(next.OpenIoAccess(ports, ready)) << next.RefusalReason();
    RegisterHost host(next);
    host.Ecr(0x80);
    host.EppSend(1);
    EXPECT_EQ(host.EppReceiveAll(16), info) << "the second connection meets a board just powered on";
}

TEST(BoardSocket, StartUpThroughTheLinkOverTheSocket)
{
    BoardConfig config;
    config.identity.firmwareVersion = 0x0203;
    ServedBoard served("tcp:127.0.0.1:0", config);
    SocketBackend backend(served.address());
    SystemClock clock;
    orvex::test::FakeOperator op;
    System sys(backend, clock, op);
    ASSERT_EQ(InitPortAccess(sys), 0) << backend.RefusalReason();
    for (int mode : {LinkModeBiDir, LinkModeEpp}) {
        EXPECT_EQ(OpenPortConnection(sys, 0, mode), 0) << mode;
        // The configured firmware version arriving in ControllerInfo shows that the identity
        // record crossed the socket in each mode.
        EXPECT_EQ(sys.ControllerInfo.firmwareVersion, 0x0203);
    }
    EXPECT_TRUE(op.messages.empty());
    ClosePortConnection(sys);
    EXPECT_FALSE(sys.port.PortAccessReady);
}

TEST(BoardSocket, RefusedConnectionIsARefusalWithItsReason)
{
    std::string bound, error;
    const int listener = ListenBoardSocket("tcp:127.0.0.1:0", bound, error);
    ASSERT_GE(listener, 0) << error;
    // The port is now unlikely to have a listener, so connecting there is refused.
    close(listener); // nobody listens there now

    const std::pair<std::string, std::string> cases[] = {
        {bound, "cannot connect to " + bound + ": Connection refused"},
        {UnixPath("absent"), "cannot connect to " + UnixPath("absent") + ": No such file or directory"},
        {"tcp:127.0.0.1", "bad board address 'tcp:127.0.0.1' (tcp:HOST:PORT or unix:PATH)"},
        {"tcp:127.0.0.1:70000", "bad port in board address 'tcp:127.0.0.1:70000'"},
        {"serial:1", "bad board address 'serial:1' (tcp:HOST:PORT or unix:PATH)"},
        {"unix:", "bad unix socket path in 'unix:'"},
    };
    for (const auto& [uri, reason] : cases) {
        SocketBackend backend(uri);
        ParallelPortList ports;
        bool ready = false;
        EXPECT_FALSE(backend.OpenIoAccess(ports, ready)) << uri;
        EXPECT_FALSE(ready);
        EXPECT_EQ(backend.RefusalReason(), reason);
        // A backend that never connected reads 0xFF, just as after a dropped connection.
        EXPECT_EQ(backend.Read(0x379), 0xFF);
    }
}

TEST(BoardSocket, DroppedConnectionReadsAsAnEmptyBusAndIsRemembered)
{
    ServedBoard served(UnixPath("dropped"));
    SocketBackend backend(served.address());
    ParallelPortList ports;
    bool ready = false;
    ASSERT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
    RegisterHost host(backend);
    host.Ecr(0x80);
    EXPECT_EQ(host.Status() & 0x20, 0x20);
    EXPECT_TRUE(backend.RefusalReason().empty());

    // Stopping the server closes its side of the connection while the backend still holds its own.
    served.Stop();
    // Repeated accesses show the drop is remembered: each read keeps giving 0xFF and the reason
    // does not change.
    for (int i = 0; i < 3; ++i) {
        host.EppSend(1); // must neither crash nor raise SIGPIPE
        EXPECT_EQ(host.Status(), 0xFF);
    }
    EXPECT_FALSE(backend.connected());
    EXPECT_EQ(backend.RefusalReason(), served.address() + ": the board closed the connection");
}

TEST(BoardSocket, ABoardThatAnswersJustInTimeIsStoppedByTheRunsDeadline)
{
    std::string bound, error;
    const int listener = ListenBoardSocket("tcp:127.0.0.1:0", bound, error);
    ASSERT_GE(listener, 0) << error;
    // Every answer comes 300 ms late: well within the wait for one answer, never finishing a run.
    std::thread slowBoard([listener] {
        const int peer = accept(listener, nullptr, nullptr);
        uint8_t message[3];
        // Each three-byte read request gets 0x20 after 300 ms; the loop ends when the backend
        // closes the socket.
        while (ReceiveExactly(peer, 3).size() == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            message[0] = 0x20;
            send(peer, message, 1, MSG_NOSIGNAL);
        }
        close(peer);
    });
    SystemClock clock;
    RunDeadline deadline(clock, 1);
    const auto start = std::chrono::steady_clock::now();
    {
        SocketBackend backend(bound, &deadline);
        ParallelPortList ports;
        bool ready = false;
        ASSERT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
        int answered = 0;
        // With answers 300 ms apart, about three arrive within 1 s; the read cut off by the
        // deadline returns 0xFF and ends the loop.
        while (backend.Read(0x379) == 0x20)
            ++answered;
        EXPECT_GE(answered, 2);
        EXPECT_EQ(backend.RefusalReason(), bound + ": the run passed its deadline of 1 s");
        EXPECT_EQ(backend.Read(0x379), 0xFF);
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, std::chrono::milliseconds(990));
    // The upper bound shows the final wait is shortened to the time left, not given a full answer
    // wait.
    EXPECT_LT(spent, std::chrono::milliseconds(1300)) << "the last wait is cut to what is left";
    // The backend was destroyed at the end of the block above, closing its socket, so slowBoard
    // sees end of stream and can be joined.
    slowBoard.join();
    close(listener);
}

TEST(BoardSocket, ServerDropsAClientThatSpeaksOutOfTurnAndServesTheNext)
{
    ServedBoard served("tcp:127.0.0.1:0");
    std::string error;
    const int rogue = ConnectBoardSocket(served.address(), error);
    ASSERT_GE(rogue, 0) << error;
    const uint8_t junk[2] = {0x00, 0x52};
    ASSERT_EQ(send(rogue, junk, sizeof junk, 0), 2);
    // The server closes this connection without answering, then accepts the next client below.
    EXPECT_TRUE(ReceiveExactly(rogue, 1).empty()) << "closed without an answer";
    close(rogue);

    SocketBackend backend(served.address());
    ParallelPortList ports;
    bool ready = false;
    ASSERT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
    // The temporary host reads status once; 0xA0 in the top three bits is what a freshly served
    // board shows.
    EXPECT_EQ(RegisterHost(backend).Status() & 0xE0, 0xA0) << "idle board: BUSY and PE high";
}

TEST(BoardSocket, ListeningWhereSomeoneElseListensFailsButAStaleSocketFileIsReplaced)
{
    SystemClock clock;
    // For both transports, a second server on an address already served fails with the system's
    // message.
    for (const std::string& uri : {std::string("tcp:127.0.0.1:0"), UnixPath("taken")}) {
        ServedBoard served(uri);
        BoardServer second(BoardConfig{}, clock);
        std::string error;
        EXPECT_FALSE(second.Listen(served.address(), false, error));
        EXPECT_EQ(error, "cannot listen on " + served.address() + ": Address already in use");
    }

    const std::string stale = UnixPath("stale");
    std::string bound, error;
    const int left = ListenBoardSocket(stale, bound, error);
    ASSERT_GE(left, 0) << error;
    close(left); // the file stays behind, as after a crash
    // Listening has to succeed on a path whose socket file is still present.
    ServedBoard served(stale);
    SocketBackend backend(served.address());
    ParallelPortList ports;
    bool ready = false;
    EXPECT_TRUE(backend.OpenIoAccess(ports, ready)) << backend.RefusalReason();
}

} // namespace
} // namespace orvex::sim
