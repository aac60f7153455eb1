/*
 * Builds the main window, which also serves as the log and as the test run host for the core's run
 * commands. BuildWindow lays out the menu, buttons, test list and log pane in dialog units, and
 * every menu item and button sends its command id to OnCommand. Initialise has to run before the
 * window is shown: it fills the test list from the catalogue and opens port access and the port
 * connection. During a long run the core calls CheckStop and PumpMessages, which process window
 * events, so Stop can set StopRequested before the next check. The destructor closes the
 * connection only if Initialise opened port access.
 */
#include "app/MainDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AboutDialog.h"
#include "app/CommandId.h"
#include "app/DesktopOperator.h"
#include "app/DeviceSetupDialog.h"
#include "app/DialogUnits.h"
#include "app/LogFile.h"
#include "app/LogPane.h"
#include "app/ProgressDialog.h"
#include "app/ProgramIcon.h"
#include "diagnostics/TestCatalogue.h"
#include "link/PortConnection.h"
#include "link/System.h"
#include "services/FirmwareUpdate.h"
#include "services/Information.h"

namespace orvex::app {

MainDialog::MainDialog(System& sys, DesktopOperator& op, Settings& settings)
    : sys_(sys), op_(op), settings_(settings), progress_(this)
{
    setWindowIcon(ProgramIcon());
    BuildWindow();
}

MainDialog::~MainDialog()
{
    // portAccessOpen_ is set only after InitPortAccess succeeds, so a failed start-up closes
    // nothing.
    if (portAccessOpen_)
        ClosePortConnection(sys_);
}

void MainDialog::BuildWindow()
{
    setWindowTitle(QStringLiteral("Orvex Setup"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* menuBar = new QMenuBar(this);
    // Each action is named after its id, such as command32781 for Save Log File.
    const auto addItem = [this](QMenu* menu, const char* text, int id) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QStringLiteral("command%1").arg(id));
        // A menu item and a button with the same id both end in OnCommand, so they run the same
        // code.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->addSeparator();
    addItem(file, "&Clear Log", IdClear);
    addItem(file, "&Save Log File", IdSaveLog);
    file->addSeparator();
    addItem(file, "E&xit", IdExit);
    QMenu* tools = menuBar->addMenu(QStringLiteral("&Tools"));
    addItem(tools, "Information", IdInformation);
    addItem(tools, "All Tests", IdAllTests);
    tools->addSeparator();
    addItem(tools, "Update Firmware", IdUpdateFirmware);
    QMenu* options = menuBar->addMenu(QStringLiteral("&Options"));
    addItem(options, "&Port Select", IdPortSelect);
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    addItem(help, "&About Setup...", IdAbout);

    auto* client = new QWidget(this);
    client->setFixedSize(du.Size(320, 217));

    auto* buttonFrame = new QGroupBox(client);
    buttonFrame->setGeometry(du.Rect(4, 0, 312, 27));
    auto* paneFrame = new QGroupBox(client);
    paneFrame->setGeometry(du.Rect(3, 32, 314, 182));

    const auto addButton = [&](const char* text, int id, const char* name, QRect rect) {
        auto* b = new QPushButton(QString::fromLatin1(text), client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(rect);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    };
    addButton("Run >", IdRun, "runButton", du.Rect(10, 8, 51, 14));
    addButton("Stop!", IdStop, "stopButton", du.Rect(66, 8, 51, 14));
    addButton("Clear", IdClear, "clearButton", du.Rect(121, 8, 51, 14));
    addButton("Port", IdPortSelect, "portButton", du.Rect(258, 8, 51, 14));

    (new QLabel(QStringLiteral("Tests"), client))->setGeometry(du.Rect(13, 38, 35, 9));
    (new QLabel(QStringLiteral("Log"), client))->setGeometry(du.Rect(140, 38, 36, 9));

    testList_ = new QListWidget(client);
    testList_->setObjectName(QStringLiteral("testList"));
    testList_->setSelectionMode(QAbstractItemView::SingleSelection);
    testList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    testList_->setGeometry(du.Rect(10, 48, 112, 162));
    // A double click acts as Run on the current row.
    connect(testList_, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(IdRun); });

    logPane_ = new LogPane(client);
    logPane_->setObjectName(QStringLiteral("logPane"));
    logPane_->setGeometry(du.Rect(128, 48, 184, 162));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    // The fixed size constraint makes the window exactly as big as the client area plus the menu
    // bar.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool MainDialog::Initialise()
{
    // The catalogue is read from TestFirst until the first entry with empty text; the entry at row
    // i of entries_ records its catalogue number for RunSelectedTest.
    for (unsigned n = TestFirst; TestCatalogue[n][0] != '\0'; ++n) {
        entries_.push_back({TestCatalogue[n], static_cast<int>(n)});
        testList_->addItem(QString::fromLatin1(TestCatalogue[n]));
    }

    // A nonzero result is fatal: the box is shown and false returned, and portAccessOpen_ stays
    // false.
    if (InitPortAccess(sys_) != 0) {
        op_.ShowMessage(MessageKind::Error, "Error load hardware driver!");
        return false;
    }
    portAccessOpen_ = true;
    // A missing device only warns; the window still opens, and a connection can be made later
    // through Port Select.
    if (OpenPortConnection(sys_, settings_.PortIndex, settings_.LinkMode) != 0)
        op_.ShowMessage(MessageKind::Plain, "Hardware not detected!");
    // The first test is selected, so Run works at once.
    testList_->setCurrentRow(0);
    return true;
}

void MainDialog::OnCommand(int id)
{
    switch (id) {
    case IdRun:
        RunSelectedTest();
        break;
    case IdStop:
        RequestStop();
        break;
    case IdClear:
        ClearLog();
        break;
    case IdSaveLog:
        SaveLog();
        break;
    case IdExit:
        reject();
        break;
    case IdInformation:
        ShowInformation(sys_, *this);
        break;
    case IdUpdateFirmware:
        UpdateFirmware(sys_, op_, progress_, "orvexfw.bfw");
        break;
    case IdAllTests:
        RunAllTests();
        break;
    case IdPortSelect:
        PortSelect();
        break;
    case IdAbout:
        ShowAbout();
        break;
    default:
        break;
    }
}

void MainDialog::RunSelectedTest()
{
    if (testList_->count() == 0) {
        op_.ShowMessage(MessageKind::Plain, "Create a new command first!");
        return;
    }
    const int row = testList_->currentRow();
    // A current row that the user has deselected runs nothing.
    if (row < 0 || !testList_->item(row)->isSelected())
        return;
    const int n = entries_[static_cast<size_t>(row)].testNumber;
    // Only catalogue numbers up to TestLast are run.
    if (n < 0 || n > static_cast<int>(TestLast))
        return;
    RunSingleTest(sys_, *this, static_cast<unsigned>(n));
}

void MainDialog::RunAllTests()
{
    // Reset before the run so that an earlier Stop does not end it at once. The qualified call
    // that follows goes to the core's free function rather than back into this member.
    StopRequested = 0;
    ::orvex::RunAllTests(sys_, *this);
}

void MainDialog::RequestStop()
{
    // Read at the run's next CheckStop.
    StopRequested = 1;
}

void MainDialog::SaveLog()
{
    const std::vector<std::string> lines = logPane_->Lines();
    // One line or none counts as nothing to save.
    if (lines.size() <= 1) {
        op_.ShowMessage(MessageKind::Plain, "Data list empty!");
        return;
    }
    // Offers the log filter first and adds "txt" to a name typed without an extension.
    const auto path = op_.ChooseSaveFile({{"log files (*.log)", "All Files (*)"}, "txt"});
    if (!path)
        return;
    switch (WriteLogFile(*path, lines)) {
    case LogFileResult::Written:
        break;
    case LogFileResult::OpenFailed:
        op_.ShowMessage(MessageKind::Plain, "Error open file!");
        break;
    case LogFileResult::WriteFailed:
        op_.ShowMessage(MessageKind::Plain, "Error write file!");
        break;
    }
}

void MainDialog::PortSelect()
{
    // On OK the dialog has already stored the port and mode in settings_.
    DeviceSetupDialog dialog(sys_, settings_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reconnects with the stored choice.
    OpenPortConnection(sys_, settings_.PortIndex, settings_.LinkMode);
    // The connection's result is not shown here, but a hardware board that could not claim the
    // chosen port knows why, and the operator could not find that out otherwise.
    if (const std::string reason = sys_.backend.RefusalReason(); !reason.empty())
        op_.ShowMessage(MessageKind::Plain, reason);
}

void MainDialog::ShowAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainDialog::AppendLog(const std::string& text)
{
    logPane_->AppendLog(text);
}

void MainDialog::ClearLog()
{
    logPane_->ClearLog();
}

void MainDialog::PumpMessages()
{
    // Slots of buttons and menu items clicked meanwhile run inside this call, nested in the
    // running command.
    QCoreApplication::processEvents();
}

int MainDialog::CheckStop()
{
    // Events are pumped first, so a Stop click still waiting in the queue is seen by this check.
    PumpMessages();
    return StopRequested;
}

void MainDialog::SelectTestRow(int row)
{
    testList_->setCurrentRow(row);
}

} // namespace orvex::app
