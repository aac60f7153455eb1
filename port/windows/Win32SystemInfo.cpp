#include "port/windows/Win32SystemInfo.h"

#include <vector>
#include <windows.h>

namespace orvex {

bool Win32SystemInfo::VersionPlatform(uint32_t declaredSize, uint32_t& platformId)
{
    OSVERSIONINFOEXA info{}; // room for either block size the call accepts
    if (declaredSize > sizeof info)
        return false;
    info.dwOSVersionInfoSize = declaredSize;
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
        return false;
    platformId = info.dwPlatformId;
    return true;
}

bool Win32SystemInfo::ProgramPath(uint32_t capacity, std::string& path)
{
    std::vector<char> buffer(capacity);
    const DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), buffer.data(), capacity);
    // A path that fills the buffer was cut short.
    if (length == 0 || length >= capacity)
        return false;
    path.assign(buffer.data(), length);
    return true;
}

} // namespace orvex
