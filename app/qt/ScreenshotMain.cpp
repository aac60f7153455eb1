// orvex-setup-screenshot FILE: the main window after All Tests on the virtual board, saved as
// an image (scripts/screenshot runs it under a virtual X server).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app/CommandId.h"
#include "app/qt/DialogOperator.h"
#include "app/qt/MainDialog.h"
#include "app/qt/ProgramIcon.h"
#include "app/qt/SetupApp.h"
#include "link/System.h"
#include "sim/Board.h"

namespace {

// Lets the window system map and paint the window.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvex;

    QApplication qapp(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvex-setup-screenshot FILE.png\n");
        return 2;
    }
    QApplication::setWindowIcon(app::ProgramIcon());

    // A settings folder of its own: defaults in, nothing written.
    QTemporaryDir settingsDir;
    sim::Board board;
    app::DialogOperator op(QStringLiteral("orvex-setup"));
    System sys(board, board.clock(), op);
    const app::SettingsStore store{QDir(settingsDir.path()).filePath(QStringLiteral("orvex-setup.INI")).toStdString(), ""};
    app::SetupApp setup(store, sys, op);
    if (!setup.Start())
        return 1;

    app::MainDialog& window = *setup.mainDialog();
    window.show();
    Settle(500);
    window.OnCommand(app::IdAllTests);
    Settle(500);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "orvex-setup-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
