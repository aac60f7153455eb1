// orvex-setup.exe: the desktop program on Windows. --board picks what it drives (the machine's
// ports through the I/O driver by default).
#include "app/win32/WinApi.h"

#include <optional>
#include <string>
#include <vector>

#include "app/MainWindowLogic.h"
#include "app/SettingsStore.h"
#include "app/win32/Arguments.h"
#include "app/win32/DialogOperator.h"
#include "app/win32/MainDialog.h"
#include "app/win32/ProgramName.h"
#include "app/win32/WideText.h"
#include "base/Version.h"
#include "boards/OpenBoard.h"
#include "link/PortIndex.h"
#include "link/System.h"

namespace {

using namespace orvex;
using namespace orvex::app::win32;

constexpr int ExitUsage = 2;

std::wstring ProgramPath()
{
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i)
        args.push_back(Narrow(argv[i]));
    LocalFree(argv);
    return args;
}

// A program of the window subsystem has standard streams only when its starter gave it some
// (a pipe, a file, Wine's terminal).
bool WriteToStream(DWORD stream, const std::string& text)
{
    HANDLE h = GetStdHandle(stream);
    DWORD written = 0;
    return h && h != INVALID_HANDLE_VALUE && WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Text for the user: to the standard stream when there is one, else in a message box.
void Tell(DWORD stream, const std::string& text, DialogOperator& op, MessageKind kind)
{
    if (!WriteToStream(stream, text))
        op.ShowMessage(kind, text);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const std::wstring programPath = ProgramPath();
    DialogOperator op(ProgramBaseName(programPath));

    std::string error;
    const std::optional<Arguments> args = ParseArguments(CommandLineArguments(), error);
    if (!args) {
        Tell(STD_ERROR_HANDLE, "orvex-setup: " + error + "\r\n", op, MessageKind::Error);
        return ExitUsage;
    }
    if (args->help) {
        Tell(STD_OUTPUT_HANDLE, UsageText(), op, MessageKind::Plain);
        return 0;
    }
    if (args->version) {
        Tell(STD_OUTPUT_HANDLE, std::string("orvex-setup ") + ProgramVersion + "\r\n", op, MessageKind::Plain);
        return 0;
    }

    // The log pane's control class, before any window that holds one.
    if (!LoadLibraryW(L"Msftedit.dll")) {
        op.ShowMessage(MessageKind::Error, "The rich-edit control (Msftedit.dll) is missing.");
        return 1;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const app::SettingsStore store = app::SettingsStore::ForProgram(NarrowPath(programPath));
    // The hardware board opens the port the settings name, else LPT1.
    const std::optional<int> storedLpt = LptNumberOf(store.Load().PortIndex);
    std::optional<OpenedBoard> opened = OpenBoard(args->board, storedLpt.value_or(0) >= 1 ? *storedLpt : 1, error);
    if (!opened) {
        Tell(STD_ERROR_HANDLE, "orvex-setup: " + error + "\r\n", op, MessageKind::Error);
        return ExitUsage;
    }
    if (!opened->note.empty())
        WriteToStream(STD_ERROR_HANDLE, "orvex-setup: " + opened->note + "\r\n");

    System sys(*opened->backend, *opened->clock, op);
    MainDialog window(instance);
    if (!window.Created()) {
        op.ShowMessage(MessageKind::Error, "The main window could not be created.");
        return 1;
    }
    app::MainWindowLogic logic(sys, window, op, store);
    if (!logic.Start())
        return 1;
    window.Run(logic);
    logic.Finish();
    return 0;
}
