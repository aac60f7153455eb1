// orvex-setup: the desktop program. --board picks what it drives (the machine's port by default).
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

#include "app/DialogOperator.h"
#include "app/ProgramIcon.h"
#include "app/SettingsFile.h"
#include "app/SetupApp.h"
#include "boards/OpenBoard.h"
#include "link/System.h"

namespace {

constexpr int ExitUsage = 2;

void Complain(const QString& text)
{
    std::fprintf(stderr, "orvex-setup: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvex;

#ifndef _WIN32
    // A board socket that closes under us must end in an error result, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    QApplication qapp(argc, argv);
    QApplication::setWindowIcon(app::ProgramIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Set up, test and update the Orvex controller."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption board(QStringLiteral("board"),
                                   QStringLiteral("hw (default: ppdev where it opens, else direct I/O), ppdev, direct, "
                                                  "sim[:OPTIONS], tcp:HOST:PORT or unix:PATH"),
                                   QStringLiteral("URI"), QStringLiteral("hw"));
    parser.addOption(board);
    if (!parser.parse(QApplication::arguments())) {
        Complain(parser.errorText());
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Complain(QStringLiteral("unexpected argument '%1' (see --help)").arg(parser.positionalArguments().front()));
        return ExitUsage;
    }

    const std::string programPath = QApplication::applicationFilePath().toStdString();
    // The hardware backends open one port's device: the one the settings name.
    const int storedIndex = app::LoadSettings(app::SettingsFilePath(programPath)).PortIndex;
    std::string error;
    std::optional<OpenedBoard> opened =
        OpenBoard(parser.value(board).toStdString(), storedIndex >= 0 && storedIndex <= 7 ? storedIndex + 1 : 1, error);
    if (!opened) {
        Complain(QString::fromStdString(error));
        return ExitUsage;
    }
    if (!opened->note.empty())
        Complain(QString::fromStdString(opened->note));

    app::DialogOperator op(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    System sys(*opened->backend, *opened->clock, op);
    app::SetupApp setup(programPath, sys, op);
    const int status = setup.Run();
    // The boxes cannot say why port access was refused; the backend can.
    if (const std::string reason = opened->backend->RefusalReason(); status != 0 && !reason.empty())
        Complain(QString::fromStdString(reason));
    return status;
}
