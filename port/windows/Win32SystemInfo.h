// The Windows version and the program's path through GetVersionExA and GetModuleFileNameA.
#pragma once

#include "port/windows/SystemInfo.h"

namespace orvex {

class Win32SystemInfo final : public SystemInfo {
public:
    bool VersionPlatform(uint32_t declaredSize, uint32_t& platformId) override;
    bool ProgramPath(uint32_t capacity, std::string& path) override;
};

} // namespace orvex
