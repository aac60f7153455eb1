/*
 * Builds the Qt main window and routes every menu item, button and test-list double-click to
 * OnCommand. OnCommand passes the id to logic_ and does nothing while logic_ is null. Items whose
 * id AvailableWhileRunning rejects are collected in commandButtons_ and commandActions_, so
 * EnableCommands switches them all together. The close box and Escape go through reject and
 * RequestClose, while CloseWindow closes directly. The remaining methods hand log text and test
 * rows to the log pane and the list.
 */
#include "app/qt/MainDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandId.h"
#include "app/MainWindowLogic.h"
#include "app/qt/AboutDialog.h"
#include "app/qt/DeviceSetupDialog.h"
#include "app/qt/DialogUnits.h"
#include "app/qt/LogPane.h"
#include "app/qt/ProgramIcon.h"

namespace orvex::app {

MainDialog::MainDialog() : progress_(this)
{
    setWindowIcon(ProgramIcon());
    BuildWindow();
}

void MainDialog::BuildWindow()
{
    setWindowTitle(QStringLiteral("Orvex Setup"));
    // Only a title, a system menu and a close box: no minimise, maximise or help button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* menuBar = new QMenuBar(this);
    const auto addItem = [this](QMenu* menu, const char* text, int id, QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        // Each action is named after its command id, so it can be looked up with findChild.
        action->setObjectName(QStringLiteral("command%1").arg(id));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Ids that AvailableWhileRunning accepts are left out, so EnableCommands never disables
        // them.
        if (!AvailableWhileRunning(id))
            commandActions_ << action;
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->addSeparator();
    addItem(file, "&Clear Log", IdClear, QKeySequence(Qt::CTRL | Qt::Key_L));
    addItem(file, "&Save Log File", IdSaveLog, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    addItem(file, "E&xit", IdExit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* tools = menuBar->addMenu(QStringLiteral("&Tools"));
    addItem(tools, "Information", IdInformation, QKeySequence(Qt::CTRL | Qt::Key_I));
    addItem(tools, "All Tests", IdAllTests, QKeySequence(Qt::Key_F5));
    tools->addSeparator();
    addItem(tools, "Update Firmware", IdUpdateFirmware);
    addItem(tools, "Update Firmware from File...", IdUpdateFirmwareFromFile);
    QMenu* options = menuBar->addMenu(QStringLiteral("&Options"));
    addItem(options, "&Port Select", IdPortSelect, QKeySequence(Qt::CTRL | Qt::Key_P));
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    addItem(help, "&About Setup...", IdAbout);

    auto* client = new QWidget(this);
    // The client area has a fixed size in dialog units, and its children are placed by absolute
    // geometry rather than by layouts.
    client->setFixedSize(du.Size(320, 217));

    auto* buttonFrame = new QGroupBox(client);
    buttonFrame->setGeometry(du.Rect(4, 0, 312, 27));
    auto* paneFrame = new QGroupBox(client);
    paneFrame->setGeometry(du.Rect(3, 32, 314, 182));

    const auto addButton = [&](const char* text, int id, const char* name, QRect rect) {
        auto* b = new QPushButton(QString::fromLatin1(text), client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(rect);
        // No default button: Enter must not press one.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        if (!AvailableWhileRunning(id))
            commandButtons_ << b;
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
    // A double-click on a row issues the same command as the Run button.
    connect(testList_, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(IdRun); });

    logPane_ = new LogPane(client);
    logPane_->setObjectName(QStringLiteral("logPane"));
    logPane_->setGeometry(du.Rect(128, 48, 184, 162));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    // SetFixedSize sizes the window to the menu bar plus the client area and stops the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MainDialog::OnCommand(int id)
{
    // Commands that arrive before logic_ is set are dropped.
    if (logic_)
        logic_->OnCommand(id);
}

void MainDialog::reject()
{
    // With no logic the window closes at once; otherwise RequestClose decides, and a refusal keeps
    // the window open, for example while a command runs.
    if (!logic_ || logic_->RequestClose())
        QDialog::reject();
}

void MainDialog::AppendLog(const std::string& text)
{
    logPane_->AppendLog(text);
}

void MainDialog::ClearLog()
{
    logPane_->ClearLog();
}

std::vector<std::string> MainDialog::LogLines() const
{
    return logPane_->Lines();
}

void MainDialog::SetTestRows(const std::vector<std::string>& names)
{
    testList_->clear();
    for (const std::string& name : names)
        testList_->addItem(QString::fromStdString(name));
}

int MainDialog::SelectedTestRow() const
{
    const int row = testList_->currentRow();
    // A current row can exist with nothing selected, so it counts only while its item is selected;
    // otherwise the result is -1.
    return row >= 0 && testList_->item(row)->isSelected() ? row : -1;
}

void MainDialog::SelectTestRow(int row)
{
    testList_->setCurrentRow(row);
}

void MainDialog::EnableCommands(bool enabled)
{
    for (QPushButton* b : commandButtons_)
        b->setEnabled(enabled);
    for (QAction* a : commandActions_)
        a->setEnabled(enabled);
}

void MainDialog::PumpMessages()
{
    // Handles pending events, including input and repaints, before returning to the caller.
    QCoreApplication::processEvents();
}

bool MainDialog::RunDeviceSetup(DeviceSetup& setup)
{
    DeviceSetupDialog dialog(setup, this);
    // True only when the dialog was accepted, which DeviceSetupDialog allows only after
    // DeviceSetup::Accept has agreed.
    return dialog.exec() == QDialog::Accepted;
}

void MainDialog::ShowAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainDialog::CloseWindow()
{
    // Calls the base reject directly, skipping the RequestClose check in reject above.
    QDialog::reject();
}

} // namespace orvex::app
