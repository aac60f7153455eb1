#include "app/win32/ProgramName.h"

namespace orvex::app::win32 {

std::wstring ProgramBaseName(const std::wstring& programPath)
{
    const size_t slash = programPath.find_last_of(L"\\/:");
    const std::wstring name = slash == std::wstring::npos ? programPath : programPath.substr(slash + 1);
    // Only the last extension goes; a name that starts with its only dot keeps it.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace orvex::app::win32
