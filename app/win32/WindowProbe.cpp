// orvex-setup-probe.exe: reads the running main window from outside, as an accessibility
// tool would, for the check under Wine; not part of the program. Prints the title, the test
// list's rows, whether "Run >" is enabled and the text of a message box of the program's that
// is open. Exit status 1 when no main window is open.
#include "app/win32/WinApi.h"

#include <cstdio>
#include <string>

#include "app/win32/Resources.h"
#include "app/win32/WideText.h"

using namespace orvex::app::win32;

namespace {

std::string WindowText(HWND hwnd)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

} // namespace

int main()
{
    HWND main = FindWindowW(L"#32770", L"Orvex Setup");
    if (!main) {
        std::puts("no window");
        return 1;
    }
    std::printf("title %s\n", WindowText(main).c_str());

    HWND list = GetDlgItem(main, IDC_TEST_LIST);
    const int rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    std::printf("rows %d\n", rows);
    for (int r = 0; r < rows; ++r) {
        std::wstring row(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(r), 0)) + 1, L'\0');
        row.resize(static_cast<size_t>(
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(row.data()))));
        std::printf("row %s\n", Narrow(row).c_str());
    }
    std::printf("run %s\n", IsWindowEnabled(GetDlgItem(main, ID_RUN)) ? "enabled" : "disabled");
    // A message box carries the program's base name as caption; its text is control 0xFFFF.
    if (HWND box = FindWindowW(L"#32770", L"orvex-setup"))
        std::printf("box %s\n", WindowText(GetDlgItem(box, 0xFFFF)).c_str());
    return 0;
}
