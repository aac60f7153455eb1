// orvex-setup: the desktop program. --board picks what it drives (the machine's port by default).
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/SettingsStore.h"
#include "app/qt/DialogOperator.h"
#include "app/qt/ProgramIcon.h"
#include "app/qt/SetupApp.h"
#include "base/Version.h"
#include "boards/OpenBoard.h"
#include "link/PortIndex.h"
#include "link/System.h"

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitNoDisplay = 1;

void Complain(const QString& text)
{
    std::fprintf(stderr, "orvex-setup: %s\n", qPrintable(text));
}

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version.")};
    QCommandLineOption board{QStringLiteral("board"), QString::fromLatin1(orvex::BoardUriHelp),
                             QStringLiteral("URI"), QStringLiteral("hw")};
    QCommandLineOption trace{QStringLiteral("trace"),
                             QStringLiteral("Record every register access as a Value Change Dump."),
                             QStringLiteral("FILE.vcd")};

    Options()
    {
        parser.setApplicationDescription(QStringLiteral("Set up, test and update the Orvex controller."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(board);
        parser.addOption(trace);
    }
};

// --help and --version: true when one of them was asked for and answered.
bool Answered(const Options& o)
{
    if (o.parser.isSet(o.help)) {
        QString text = o.parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("orvex-setup"));
        std::fputs(qPrintable(text), stdout);
        return true;
    }
    if (o.parser.isSet(o.version)) {
        std::printf("orvex-setup %s\n", orvex::ProgramVersion);
        return true;
    }
    return false;
}

// --help and --version are answered before the application object exists, so that they
// work without a display. Options of Qt's own (-platform, -style) wait for the full parse.
bool AnswersAtOnce(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options o;
    return o.parser.parse(args) && Answered(o);
}

// While the application object connects to the display: a failure ends the program with one
// line of our own instead of an abort, and the platform's warnings are held back until then.
QStringList* heldMessages = nullptr;

void StartUpHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "orvex-setup: cannot open the display%s%s (start it on a desktop, or set QT_QPA_PLATFORM)\n",
                     display.isEmpty() ? "" : " ", display.constData());
        std::_Exit(ExitNoDisplay);
    }
    if (heldMessages)
        heldMessages->append(qFormatLogMessage(type, context, text));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvex;

#ifndef _WIN32
    // A board socket that closes under us must end in an error result, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    if (AnswersAtOnce(argc, argv))
        return 0;

    QStringList held;
    heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(StartUpHandler);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const QString& line : held)
        std::fprintf(stderr, "%s\n", qPrintable(line));

    QApplication::setWindowIcon(app::ProgramIcon());
    Options o;
    if (!o.parser.parse(QApplication::arguments())) {
        Complain(o.parser.errorText());
        return ExitUsage;
    }
    if (Answered(o))
        return 0;
    if (!o.parser.positionalArguments().isEmpty()) {
        Complain(QStringLiteral("unexpected argument '%1' (see --help)").arg(o.parser.positionalArguments().front()));
        return ExitUsage;
    }

    const std::string programPath = QApplication::applicationFilePath().toStdString();
    const app::SettingsStore store = app::SettingsStore::ForProgram(programPath);
    // The hardware backends open one port's device: the one the settings name, else LPT1.
    const std::optional<int> storedLpt = LptNumberOf(store.Load().PortIndex);
    std::string error;
    std::optional<OpenedBoard> opened =
        OpenBoard(o.parser.value(o.board).toStdString(), storedLpt.value_or(0) >= 1 ? *storedLpt : 1, error,
                  {o.parser.value(o.trace).toStdString(), nullptr});
    if (!opened) {
        Complain(QString::fromStdString(error));
        return ExitUsage;
    }
    if (!opened->note.empty())
        Complain(QString::fromStdString(opened->note));

    app::DialogOperator op(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    System sys(*opened->backend, *opened->clock, op);
    app::SetupApp setup(store, sys, op);
    const int status = setup.Run();
    // Also on standard error, for whoever started it from a terminal or a script.
    if (const std::string reason = opened->backend->RefusalReason(); status != 0 && !reason.empty())
        Complain(QString::fromStdString(reason));
    return status;
}
