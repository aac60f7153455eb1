// The operating system's version and the program's own path.
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The platform identifier from a version-information block of the declared size.
    virtual bool VersionPlatform(uint32_t declaredSize, uint32_t& platformId) = 0;
    // The full path of the running executable, at most capacity characters.
    virtual bool ProgramPath(uint32_t capacity, std::string& path) = 0;
};

} // namespace orvex
