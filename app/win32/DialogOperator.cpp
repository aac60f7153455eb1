#include "app/win32/DialogOperator.h"

#include "app/win32/FileFilters.h"
#include "app/win32/WideText.h"
#include "app/win32/WinApi.h"

namespace orvex::app::win32 {

int DialogOperator::ShowMessage(MessageKind kind, const std::string& text)
{
    UINT style = 0;
    switch (kind) {
    case MessageKind::Error:
        style = MB_ICONSTOP | MB_OK;
        break;
    case MessageKind::Plain:
        style = MB_ICONWARNING | MB_OK;
        break;
    case MessageKind::Question:
        style = MB_ICONINFORMATION | MB_OKCANCEL;
        break;
    }
    const int answer = MessageBoxW(GetActiveWindow(), Widen(text).c_str(), caption_.c_str(), style);
    return answer == IDOK ? IDOK : IDCANCEL;
}

namespace {

// "description\0patterns\0...\0\0", as the dialog takes its filters.
std::wstring FilterList(const std::vector<std::string>& entries)
{
    std::wstring list;
    for (const FileFilter& f : ParseFileFilters(entries)) {
        list += Widen(f.description);
        list += L'\0';
        list += Widen(f.patterns);
        list += L'\0';
    }
    list += L'\0';
    return list;
}

std::optional<std::string> ChooseFile(const FileRequest& request, bool save)
{
    const std::wstring filters = FilterList(request.filters);
    const std::wstring suffix = Widen(request.defaultSuffix);
    std::wstring path(32768, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    // The firmware file is looked for in the current directory: the dialog must leave it alone.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (save) {
        // Only the overwrite question: a folder that does not exist is the program's to
        // answer, with its own "Error open file!".
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        ofn.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    } else {
        ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen)
        return std::nullopt;
    path.resize(path.find(L'\0'));
    return NarrowPath(path);
}

} // namespace

std::optional<std::string> DialogOperator::ChooseSaveFile(const FileRequest& request)
{
    return ChooseFile(request, true);
}

std::optional<std::string> DialogOperator::ChooseOpenFile(const FileRequest& request)
{
    return ChooseFile(request, false);
}

} // namespace orvex::app::win32
