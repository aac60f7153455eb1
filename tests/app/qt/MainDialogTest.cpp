/*
 * Drives the setup program's main dialog against the board that AppFixture supplies. It covers
 * running one test by double-click, All Tests with Stop pressed partway, closing in the middle of
 * a run, which buttons and commands stay enabled during a run, menu texts and shortcuts, Save Log
 * output and errors, and the firmware update. Most checks read the log pane's text and the bytes
 * the board's controller received, where a 0x00 byte marks Init and Exit. Presses that must land
 * while a run is in progress are queued, so the run's own event processing delivers them.
 */
#include <QAction>
#include <QMenu>
#include <map>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/CommandId.h"
#include "app/qt/LogPane.h"
#include "diagnostics/TestCatalogue.h"
#include "link/PortConnection.h"
#include "services/Information.h"
#include "sim/MakeFirmwareFile.h"
#include "tests/support/FakeLog.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/app/qt/AppFixture.h"

namespace orvex::test {
namespace {

// text split at its "\r\n" breaks, as the log pane holds it.
std::vector<std::string> LinesOf(const std::string& text)
{
    // Starts with one empty line, so "" gives {""} and a trailing "\r\n" ends the list with an
    // empty line. For example, "a\r\nb\r\n" gives {"a", "b", ""}, the same shape the pane's Lines
    // returns.
    std::vector<std::string> lines{""};
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the pair counts as a break, and ++i skips its "\n". A lone "\r" or "\n" stays as an
        // ordinary character. At the last index compare sees one character, so it never matches
        // there.
        if (text.compare(i, 2, "\r\n") == 0) {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

class MainWindow : public AppFixture {
protected:
    // toPlainText joins the pane's lines with "\n", so the tests expect "\n" wherever the program
    // appended "\r\n".
    std::string Log() { return window().logPane().toPlainText().toStdString(); }
    // Presses the button as soon as the window next runs its pending events.
    void PressLater(const char* button)
    {
        auto* b = window().findChild<QPushButton*>(button);
        // ASSERT_NE only returns from this helper, not from the calling test, so the test goes on
        // even if the button is missing.
        ASSERT_NE(b, nullptr);
        // Queued, so the click happens only when an event loop next processes events, which is
        // from inside a running test rather than now.
        QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
    }
};

TEST_F(MainWindow, DoubleClickOnARowRunsItsTestBetweenInitAndExit)
{
    StartApp();
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QListWidget& list = window().testList();
    const auto& wire = board->controller().received();
    // Each row runs on its own. Clearing the log first means the log must start with this test's
    // name, and noting the wire length limits the checks to this run's bytes.
    for (int r = 0; r < list.count(); ++r) {
        window().ClearLog();
        const size_t before = wire.size();
        // A double-click: the first click selects the row, the second reports the double-click.
        const QPoint at = list.visualItemRect(list.item(r)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);

        // Row r shows catalogue entry r + 2, so the list begins two entries into TestCatalogue.
        const std::string name = TestCatalogue[r + 2];
        EXPECT_EQ(Log().rfind(name + " test: ", 0), 0u) << Log();
        // At least two new bytes: the first must be Init and the last Exit, with the test's own
        // traffic between them.
        ASSERT_GT(wire.size(), before + 1) << name;
        EXPECT_EQ(wire[before], 0x00) << name;  // Init
        EXPECT_EQ(wire.back(), 0x00) << name;   // Exit
        EXPECT_EQ(list.currentRow(), r);
    }
}

TEST_F(MainWindow, StopEndsAllTestsAfterTheRunningTestAndOnlyAllTests)
{
    StartApp();
    QListWidget& list = window().testList();
    // "Stop!" pressed while "Timer" (row 3) runs.
    QObject::connect(&list, &QListWidget::currentRowChanged, [&](int row) {
        if (row == 3)
            PressLater("stopButton");
    });
    const auto& wire = board->controller().received();
    window().OnCommand(app::IdAllTests);
    // Disconnected so that later row changes in this test queue no more presses.
    QObject::disconnect(&list, &QListWidget::currentRowChanged, nullptr, nullptr);

    const std::string log = Log();
    EXPECT_EQ(log.rfind("Start tests...\n", 0), 0u) << log;
    EXPECT_NE(log.find("LPT Rx test: "), std::string::npos) << log;
    // Timer's line is the last test line and Stop follows it directly, so no test after row 3
    // began.
    EXPECT_TRUE(log.ends_with("Timer test: \nStop")) << log;
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(wire.back(), 0x00); // Exit still ran

    // The flag stays set but only All Tests reads it, and clears it first.
    window().ClearLog();
    // This press is delivered during the single Run that follows. Run does not read the flag, so
    // no Stop is logged.
    PressLater("stopButton");
    window().OnCommand(app::IdRun);
    EXPECT_EQ(Log().find("Stop"), std::string::npos);
    window().ClearLog();
    // All Tests clears the flag left set above before it starts, so it runs through to SRAM on row
    // 9, the last row.
    window().OnCommand(app::IdAllTests);
    EXPECT_NE(Log().find("SRAM test: "), std::string::npos);
    EXPECT_EQ(Log().find("Stop"), std::string::npos);
    EXPECT_EQ(list.currentRow(), 9);
}

TEST_F(MainWindow, ClosingDuringARunStopsItThenClosesTheWindow)
{
    StartApp();
    QListWidget& list = window().testList();
    QObject::connect(&list, &QListWidget::currentRowChanged, [&](int row) {
        // At row 3 an Escape key press is queued to the window, so closing is requested while
        // Timer runs.
        if (row == 3)
            QMetaObject::invokeMethod(&window(), [this] { QTest::keyClick(&window(), Qt::Key_Escape); },
                                      Qt::QueuedConnection);
    });
    // Deferred until exec has started the dialog's event loop.
    QTimer::singleShot(0, [this] { window().OnCommand(app::IdAllTests); });
    // done(-1) makes exec return -1, not Rejected, so a window that never closes fails the check
    // below instead of hanging the test.
    QTimer::singleShot(10000, &window(), [this] { window().done(-1); }); // should it never close
    // Escape ends a QDialog through reject, hence Rejected.
    EXPECT_EQ(window().exec(), QDialog::Rejected);

    // The running test finished, none followed, "Exit" ran.
    EXPECT_TRUE(Log().ends_with("Timer test: \nStop")) << Log();
    EXPECT_EQ(board->controller().received().back(), 0x00);
    // Port access is still held after the window closes. Only app->Finish releases it, and after
    // Finish the settings file exists.
    EXPECT_TRUE(sys->port.PortAccessReady);
    app->Finish();
    EXPECT_FALSE(sys->port.PortAccessReady);
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

TEST_F(MainWindow, DuringARunOnlyStopAndExitStayEnabled)
{
    StartApp();
    window().show();
    // Maps every push button, and every action whose object name starts with "command", to whether
    // it is enabled right now.
    const auto enabledNow = [this] {
        std::map<std::string, bool> state;
        for (QPushButton* b : window().findChildren<QPushButton*>())
            state[b->objectName().toStdString()] = b->isEnabled();
        for (QAction* a : window().findChildren<QAction*>())
            if (a->objectName().startsWith("command"))
                state[a->objectName().toStdString()] = a->isEnabled();
        return state;
    };
    std::map<std::string, bool> during;
    QListWidget& list = window().testList();
    QObject::connect(&list, &QListWidget::currentRowChanged, [&](int row) {
        // Sampled at row 1, once All Tests is under way. Queueing it makes it run inside the
        // running test's event processing, not inside the row-change signal.
        if (row == 1)
            QMetaObject::invokeMethod(
                &window(),
                [&] {
                    during = enabledNow();
                    // A click on a disabled button starts nothing.
                    QTest::mouseClick(window().findChild<QPushButton*>("runButton"), Qt::LeftButton);
                },
                Qt::QueuedConnection);
    });
    window().OnCommand(app::IdAllTests);
    QObject::disconnect(&list, &QListWidget::currentRowChanged, nullptr, nullptr);

    const std::map<std::string, bool> expected = {
        {"runButton", false}, {"stopButton", true}, {"clearButton", false}, {"portButton", false},
        {"command1019", false}, {"command32781", false}, {"command57665", true}, {"command32792", false},
        {"command32791", false}, {"command32790", false}, {"command32793", false}, {"command32782", false},
        {"command57664", false},
    };
    EXPECT_EQ(during, expected);
    // Every control recorded during the run must be enabled again afterwards.
    for (const auto& [name, enabled] : enabledNow())
        EXPECT_TRUE(enabled) << name << " after the run";
    const std::string log = Log();
    // If no "LPT port test: " follows "LPT Tx test: ", the click on the disabled Run button
    // started no second pass.
    EXPECT_EQ(log.find("LPT port test: ", log.find("LPT Tx test: ")), std::string::npos) << "nothing ran nested";
}

TEST_F(MainWindow, MenuTextsStayAndShortcutsAreAdded)
{
    StartApp();
    struct Case {
        int id;
        const char* text;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {app::IdSaveLog, "&Save Log File", QKeySequence("Ctrl+S")},
        {app::IdClear, "&Clear Log", QKeySequence("Ctrl+L")},
        {app::IdExit, "E&xit", QKeySequence("Ctrl+Q")},
        {app::IdAllTests, "All Tests", QKeySequence("F5")},
        {app::IdInformation, "Information", QKeySequence("Ctrl+I")},
        {app::IdPortSelect, "&Port Select", QKeySequence("Ctrl+P")},
        {app::IdUpdateFirmware, "Update Firmware", QKeySequence()},
        {app::IdUpdateFirmwareFromFile, "Update Firmware from File...", QKeySequence()},
        {app::IdAbout, "&About Setup...", QKeySequence()},
    };
    for (const Case& c : cases) {
        // Each action's object name is "command" followed by its numeric command id.
        auto* action = window().findChild<QAction*>(QString("command%1").arg(c.id));
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->text().toStdString(), c.text);
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.text;
    }
    // The new item sits right below "Update Firmware".
    auto* update = window().findChild<QAction*>(QString("command%1").arg(app::IdUpdateFirmware));
    // associatedObjects lists the widgets the action was added to, and the first is cast to a
    // QMenu. An action added nowhere gives an empty list, so the assertion below fails before any
    // indexing.
    const QList<QAction*> tools = update->associatedObjects().isEmpty()
                                      ? QList<QAction*>{}
                                      : qobject_cast<QMenu*>(update->associatedObjects().front())->actions();
    ASSERT_FALSE(tools.isEmpty());
    EXPECT_EQ(tools.back()->objectName(), QString("command%1").arg(app::IdUpdateFirmwareFromFile));
    // Second to last, directly above the from-file item.
    EXPECT_EQ(tools[tools.size() - 2], update);
}

TEST_F(MainWindow, MenuItemsRunTheirCommands)
{
    StartApp();
    const auto trigger = [this](int id) {
        auto* action = window().findChild<QAction*>(QString("command%1").arg(id));
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    };
    trigger(app::IdInformation);
    // What the Information command writes on a twin board.
    sim::Board twin;
    FakeDesktopOperator twinOp;
    System twinSys(twin, twin.clock(), twinOp);
    InitPortAccess(twinSys);
    // The twin is opened on port 0 in EPP mode, and the window's lines must match the twin's
    // output line for line.
    OpenPortConnection(twinSys, 0, LinkModeEpp);
    FakeLog expected;
    ShowInformation(twinSys, expected);
    ASSERT_FALSE(expected.text.empty());
    // LinesOf splits at "\r\n" the same way Lines reports what was appended.
    EXPECT_EQ(window().logPane().Lines(), LinesOf(expected.text));

    trigger(app::IdClear);
    EXPECT_EQ(Log(), "");
}

TEST_F(MainWindow, SaveLogWritesEachLineAndOneLineFeed)
{
    StartApp();
    struct Case {
        std::vector<std::string> appends;
        std::string file;
    };
    // The file gets each pane line followed by "\n". So "LPT port test: OK\r\n", whose lines are
    // {"LPT port test: OK", ""}, is saved as "LPT port test: OK\n\n". The format specifiers and
    // byte 0xe9 are copied as they are.
    const Case cases[] = {
        {{"LPT port test: ", "OK\r\n"}, "LPT port test: OK\n\n"},
        {{"a %u %s\r", "\nb\r\nc\xe9"}, "a %u %s\nb\nc\xe9\n"},
        {{std::string(3000, 'x') + "\r\n"}, std::string(3000, 'x') + "\n\n"}, // not cut at the pane's width
    };
    const auto path = dir / "run.log";
    for (const Case& c : cases) {
        window().ClearLog();
        for (const std::string& a : c.appends)
            window().AppendLog(a);
        // The fake operator answers the next save request with this path.
        op.saveAnswers = {path.string()};
        window().OnCommand(app::IdSaveLog);
        EXPECT_EQ(ReadBytes(path), c.file);
    }
    EXPECT_TRUE(op.messages.empty());
    ASSERT_FALSE(op.requests.empty());
    // Only the first request is checked, because every case asks in the same way.
    EXPECT_EQ(op.requests[0].filters, (std::vector<std::string>{"log files (*.log)", "All Files (*)"}));
    EXPECT_EQ(op.requests[0].defaultSuffix, "txt");
}

TEST_F(MainWindow, SaveLogFailuresAreReported)
{
    StartApp();
    struct Case {
        std::string log;
        std::optional<std::string> answer; // nullopt: cancelled
        std::vector<ShownMessage> messages;
        bool asked;
    };
    const std::string lines = "one\r\ntwo\r\n";
    std::ofstream(dir / "plain") << "a file, not a folder";
    const std::vector<ShownMessage> cannotOpen = {{MessageKind::Plain, "Error open file!"}};
    // A log with no complete line counts as empty and is refused before any save request. A
    // cancelled request shows nothing. A folder, a path under a missing folder, a path under a
    // plain file, and /dev/null all give the same open error.
    const Case cases[] = {
        {"", std::string("unused"), {{MessageKind::Plain, "Data list empty!"}}, false},
        {"one line without a break", std::string("unused"), {{MessageKind::Plain, "Data list empty!"}}, false},
        {lines, std::nullopt, {}, true},
        {lines, dir.string(), cannotOpen, true},
        {lines, (dir / "no-such-folder" / "run.log").string(), cannotOpen, true},
        {lines, (dir / "plain" / "run.log").string(), cannotOpen, true},
        {lines, std::string("/dev/null"), cannotOpen, true}, // never replaced
    };
    for (const Case& c : cases) {
        window().ClearLog();
        window().AppendLog(c.log);
        op.messages.clear();
        op.requests.clear();
        // One answer for the single request; nullopt acts as a cancel.
        op.saveAnswers = {c.answer};
        window().OnCommand(app::IdSaveLog);
        EXPECT_EQ(op.messages, c.messages) << c.log << " to " << c.answer.value_or("(cancelled)");
        EXPECT_EQ(op.requests.size(), c.asked ? 1u : 0u) << c.log;
    }

    // A file that opens but cannot be written out whole.
    op.messages.clear();
    op.saveAnswers = {(dir / "run.log").string()};
    {
        // The limit is scoped to this one save. The log left by the last case, {"one", "two", ""},
        // saves as 9 bytes, more than 4.
        FileSizeLimit fullDisk(4);
        window().OnCommand(app::IdSaveLog);
    }
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "Error write file!"}}));
    // Neither the file nor anything else whose name starts with run.log, such as a temporary, is
    // left in dir after the failed write.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("run.log")) << entry.path() << " left behind";
}

TEST_F(MainWindow, UpdateFirmwareDisablesTheWindowUntilItEndsEitherWay)
{
    // The update reads its file from the current folder.
    struct InFolder {
        // previous is initialised before the constructor body runs, so it holds the folder in use
        // before the change, and the destructor puts that folder back when the scope ends.
        explicit InFolder(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
        ~InFolder() { std::filesystem::current_path(previous); }
        std::filesystem::path previous = std::filesystem::current_path();
    } inFolder(dir);
    const std::vector<uint8_t> file = *sim::MakeFirmwareFile(0x0160, sim::PatternImage(640));
    // Written under the name orvexfw.bfw into dir, which is the current folder for the rest of the
    // test.
    std::ofstream(dir / "orvexfw.bfw", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    // With finalReply 0 the update ends with "Update complete", and with -1 it ends some other
    // way. Both must re-enable the window and keep the log.
    for (const int finalReply : {0, -1}) {
        sim::BoardConfig config;
        config.bootLoader.finalReply = finalReply;
        // A fresh app on each pass, with the boot loader's final reply set.
        StartApp(config);
        window().show();
        window().AppendLog("kept\r\n");
        bool disabledDuring = false;
        // Runs when the progress bar first moves.
        QMetaObject::invokeMethod(
            &window(),
            [&] {
                disabledDuring = !window().isEnabled();
                QTest::mouseClick(window().findChild<QPushButton*>("clearButton"), Qt::LeftButton);
            },
            Qt::QueuedConnection);
        window().OnCommand(app::IdUpdateFirmware);

        EXPECT_TRUE(disabledDuring) << finalReply;
        EXPECT_EQ(Log(), "kept\n") << finalReply;
        EXPECT_TRUE(window().isEnabled()) << finalReply;
        ASSERT_FALSE(op.messages.empty());
        EXPECT_EQ(op.messages.back().text == "Update complete", finalReply == 0) << op.messages.back().text;
        op.messages.clear();
    }
}

} // namespace
} // namespace orvex::test
