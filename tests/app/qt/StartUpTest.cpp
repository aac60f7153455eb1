/*
 * Starts the setup app through AppFixture and checks what start-up does. Failed port access ends
 * Run with status 1 after an error box and writes no settings. A silent board still opens the
 * window with ten tests listed and the first one selected. A stored port and mode are used without
 * any message, and Enter neither closes the window nor runs a test, while Escape closes it and
 * writes the settings.
 */
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "app/qt/LogPane.h"
#include "tests/app/qt/AppFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePortBackend.h"

namespace orvex::test {
namespace {

using StartUp = AppFixture;

TEST_F(StartUp, PortAccessFailureEndsWithExitCodeOneAndWritesNothing)
{
    struct Case {
        bool grant;
        ParallelPortList ports;
    };
    // Access refused, or access granted with no parallel ports listed: both must fail in the same
    // way.
    const Case cases[] = {{false, FakePortBackend::DefaultPorts()}, {true, ParallelPortList{}}};
    for (const Case& c : cases) {
        FakePortBackend backend;
        backend.grant = c.grant;
        backend.portList = c.ports;
        FakeClock clock;
        FakeDesktopOperator boxes;
        System system(backend, clock, boxes);
        app::SetupApp setup(Store(), system, boxes);

        // Run returns before any window opens, with at least two messages shown, the last being
        // the error.
        EXPECT_EQ(setup.Run(), 1);
        ASSERT_GE(boxes.messages.size(), 2u);
        EXPECT_EQ(boxes.messages.back(), (ShownMessage{MessageKind::Error, "Error load hardware driver!"}));
        EXPECT_EQ(backend.closeCalls, 0);
        EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    }
}

TEST_F(StartUp, NoControllerStillOpensTheWindowWithTheTestsListed)
{
    sim::BoardConfig silent;
    silent.silent = true;
    StartApp(silent);

    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Hardware not detected!"}}));
    const QListWidget& list = window().testList();
    const char* names[] = {"LPT port", "LPT Tx", "LPT Rx", "Timer", "PWM", "Serial port", "Generator", "Pullup",
                           "I/O ports", "SRAM"};
    ASSERT_EQ(list.count(), 10);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(list.item(r)->text().toStdString(), names[r]);
    }
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_TRUE(list.item(0)->isSelected());
}

TEST_F(StartUp, ControllerFoundOpensQuietlyOnTheStoredPortAndMode)
{
    std::ofstream(settingsPath()) << "[OPTIONS]\nPORT=0\nMODE=0\n";
    StartApp();
    EXPECT_TRUE(op.messages.empty());
    // The stored PORT=0 and MODE=0 are applied: the port base becomes 0x378 and the board's ECR
    // reads 0x20.
    EXPECT_EQ(sys->port.PortBase, 0x378);
    EXPECT_EQ(board->ecr(), 0x20); // BiDir
}

TEST_F(StartUp, EnterIsIgnoredAndEscClosesAndWritesTheSettings)
{
    MakeApp();
    bool stayedOpen = false;
    size_t bytesOnTheWire = 0;
    std::string log = "unread";
    // Runs once app->Run has started its event loop. The final Escape is what makes Run return.
    QTimer::singleShot(0, [&] {
        app::MainDialog& w = window();
        const size_t before = board->controller().received().size();
        w.testList().setFocus();
        QTest::keyClick(&w.testList(), Qt::Key_Return);
        QTest::keyClick(&w.testList(), Qt::Key_Enter);
        QTest::keyClick(&w, Qt::Key_Enter);
        stayedOpen = w.isVisible();
        // Measures only the bytes sent during the key presses.
        bytesOnTheWire = board->controller().received().size() - before;
        log = w.logPane().toPlainText().toStdString();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(app->Run(), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(bytesOnTheWire, 0u) << "Enter ran a test";
    EXPECT_EQ(log, "");
    // On closing, the settings file holds PORT=0 and MODE=1.
    EXPECT_EQ(ReadBytes(settingsPath()), "[OPTIONS]\nPORT=0\nMODE=1\n");
    EXPECT_FALSE(sys->port.PortAccessReady); // the port connection was closed
}

} // namespace
} // namespace orvex::test
