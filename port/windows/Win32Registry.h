// The registry through the Win32 registry calls.
#pragma once

#include "port/windows/Registry.h"

namespace orvex {

// Keeps no state, so each call works only on the key it is given. The enumerators take indexes
// from zero and return false past the last entry, just as on any other failure.
class Win32Registry final : public Registry {
public:
    bool OpenKey(RegistryRoot root, const std::string& path, RegistryKey& key) override;
    bool EnumValueName(RegistryKey key, uint32_t index, std::string& name) override;
    bool EnumSubkeyName(RegistryKey key, uint32_t index, std::string& name) override;
    bool QueryValue(RegistryKey key, const std::string& name, uint32_t& type, uint8_t* data, uint32_t& size) override;
    void CloseKey(RegistryKey key) override;
};

} // namespace orvex
