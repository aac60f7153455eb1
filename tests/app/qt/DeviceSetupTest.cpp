/*
 * Drives the Port Select dialog of the desktop program running on the simulated board. PortSelect
 * schedules a zero-delay timer that fires inside the dialog's own modal loop, checks that the
 * dialog is showing, hands it to the test, and presses Esc if the dialog is still open so that
 * OnCommand returns. The tests check the port and mode lists and that OK moves the port. They also
 * check that the choice is saved on Finish and read at the next start, that a port that cannot be
 * claimed is explained, that a mode change applies at once, and that OK without a selection keeps
 * the dialog open.
 */
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/CommandId.h"
#include "app/qt/DeviceSetupDialog.h"
#include "tests/app/qt/AppFixture.h"

namespace orvex::test {
namespace {

class DeviceSetup : public AppFixture {
protected:
    // The board's machine has LPT1 (the board) and LPT3.
    static sim::BoardConfig TwoPorts()
    {
        sim::BoardConfig config;
        // The two nonzero entries, at positions 1 and 3, are the ports the dialog lists as LPT1
        // (0378H) and LPT3 (03BCH).
        config.ports = {0, 0x378, 0, 0x3BC, 0, 0, 0, 0, 0};
        return config;
    }

    // Runs Port Select; act gets the open dialog and must close it (or leave it to Esc).
    void PortSelect(const std::function<void(app::DeviceSetupDialog&)>& act)
    {
        bool seen = false;
        // The timer runs inside the dialog's modal loop; a failing ASSERT there returns only from
        // the lambda, and seen then stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = window().findChild<app::DeviceSetupDialog*>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            seen = true;
            act(*dialog);
            if (dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // OnCommand returns only after the dialog has closed, by OK, by act or by the Esc above.
        window().OnCommand(app::IdPortSelect);
        EXPECT_TRUE(seen);
    }
    static QComboBox& List(app::DeviceSetupDialog& d, const char* name) { return *d.findChild<QComboBox*>(name); }
    static QStringList Entries(QComboBox& c)
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    }
    static void ClickOk(app::DeviceSetupDialog& d) { d.findChild<QPushButton*>("ok")->click(); }
};

TEST_F(DeviceSetup, ChoosingTheSecondPortReopensItAndTheNextStartUsesIt)
{
    StartApp(TwoPorts());
    PortSelect([](app::DeviceSetupDialog& d) {
        QComboBox& model = List(d, "modelList");
        EXPECT_EQ(Entries(model), QStringList{"TNX2570B"});
        EXPECT_FALSE(model.isEnabled());
        QComboBox& ports = List(d, "portList");
        EXPECT_EQ(Entries(ports), (QStringList{"LPT1 (0378H)", "LPT3 (03BCH)"}));
        EXPECT_EQ(ports.currentIndex(), 0);
        EXPECT_EQ(Entries(List(d, "modeList")), (QStringList{"BiDir", "EPP"}));
        // Row 1 of the mode list is EPP, matching the default LinkMode of 1.
        EXPECT_EQ(List(d, "modeList").currentIndex(), 1);
        ports.setCurrentIndex(1);
        ClickOk(d);
        EXPECT_FALSE(d.isVisible());
    });
    // Row 1 of the port list is LPT3, which is stored as PortIndex 2, so the stored value follows
    // the LPT number minus one rather than the row.
    EXPECT_EQ(app->settings().PortIndex, 2);
    EXPECT_EQ(sys->port.PortBase, 0x3BC);
    op.messages.clear();

    // Finish writes the settings; the second StartApp rebuilds the board, the system and the app,
    // and reads the file back.
    app->Finish();
    EXPECT_EQ(ReadBytes(settingsPath()), "[OPTIONS]\nPORT=2\nMODE=1\n");
    StartApp(TwoPorts());
    EXPECT_EQ(sys->port.PortBase, 0x3BC);
}

// The board on LPT1, and an LPT3 that cannot be claimed, as a hardware board reports it.
class RefusingLpt3 final : public PortBackend {
public:
    explicit RefusingLpt3(sim::Board& board) : board_(board) {}
    uint8_t Read(uint16_t address) override
    {
        Note(address);
        return board_.Read(address);
    }
    void Write(uint16_t address, uint8_t value) override
    {
        Note(address);
        board_.Write(address, value);
    }
    bool OpenIoAccess(ParallelPortList& ports, bool& ready) override { return board_.OpenIoAccess(ports, ready); }
    void CloseIoAccess(bool& ready) override { board_.CloseIoAccess(ready); }
    std::string RefusalReason() const override { return onLpt3_ ? "cannot claim /dev/parport2: busy" : ""; }

private:
    void Note(uint16_t address)
    {
        // The last address touched decides the reason: LPT3's eight registers from 0x3BC, or three
        // from 0x3BC plus 0x400.
        onLpt3_ = (address >= 0x3BC && address < 0x3BC + 8) || (address >= 0x7BC && address < 0x7BC + 3);
    }

    sim::Board& board_;
    bool onLpt3_ = false;
};

TEST_F(DeviceSetup, APortThatCannotBeClaimedIsExplained)
{
    board = std::make_unique<sim::Board>(TwoPorts());
    RefusingLpt3 backend(*board);
    // The system talks to the wrapper instead of the board, so every access passes through Note.
    sys = std::make_unique<System>(backend, board->clock(), op);
    app = std::make_unique<app::SetupApp>(Store(), *sys, op);
    ASSERT_TRUE(app->Start());

    const auto choosePort = [&](int row) {
        op.messages.clear();
        PortSelect([row](app::DeviceSetupDialog& d) {
            List(d, "portList").setCurrentIndex(row);
            ClickOk(d);
        });
    };
    // Row 1 selects LPT3, so exactly one plain message carrying the backend's reason is expected;
    // row 0 returns to LPT1.
    choosePort(1);
    EXPECT_EQ(op.messages, (std::vector<ShownMessage>{{MessageKind::Plain, "cannot claim /dev/parport2: busy"}}));
    choosePort(0);
    EXPECT_TRUE(op.messages.empty()) << "back on a port that works, nothing to explain";

    app.reset(); // before the backend it closes
}

TEST_F(DeviceSetup, AModeChoiceSwitchesThePortAtOnceAndCancelKeepsTheSettings)
{
    StartApp();
    // ECR 0x80 is what the board reads while the default mode is in use.
    ASSERT_EQ(board->ecr(), 0x80); // EPP
    PortSelect([&](app::DeviceSetupDialog& d) {
        // Up moves the mode list from EPP to BiDir, and the board's ECR changes while the dialog
        // is still open.
        QTest::keyClick(&List(d, "modeList"), Qt::Key_Up); // the user picks "BiDir"
        EXPECT_EQ(board->ecr(), 0x20);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Esc cancels: the stored mode stays 1, yet the port and the link functions remain in BiDir.
    EXPECT_EQ(app->settings().LinkMode, 1);
    EXPECT_EQ(board->ecr(), 0x20); // not switched back, not reopened
    EXPECT_EQ(sys->link.ops.SendByte, BiDirLinkOps.SendByte);
}

TEST_F(DeviceSetup, OkWithoutAPortOrModeKeepsTheDialogOpenAndTheStoredMode)
{
    // PORT 7 and MODE 5 match no row of either list, so both start with no selection.
    std::ofstream(settingsPath()) << "[OPTIONS]\nPORT=7\nMODE=5\n";
    StartApp(TwoPorts());
    const uint16_t base = sys->port.PortBase;
    PortSelect([](app::DeviceSetupDialog& d) {
        EXPECT_EQ(List(d, "portList").currentIndex(), -1);
        EXPECT_EQ(List(d, "modeList").currentIndex(), -1);
        // OK with no selection does nothing: the dialog stays open, the stored values are kept and
        // the port base does not move.
        ClickOk(d);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(app->settings().LinkMode, 5);
    EXPECT_EQ(app->settings().PortIndex, 7);
    EXPECT_EQ(sys->port.PortBase, base);
}

} // namespace
} // namespace orvex::test
