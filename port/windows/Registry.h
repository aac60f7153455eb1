// The part of the Windows registry that port discovery reads: open a key, enumerate its
// value and subkey names, query a value's type and data, close.
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

enum class RegistryRoot { LocalMachine, DynData };

using RegistryKey = uintptr_t;

enum RegistryType : uint32_t {
    RegSz = 1,
    RegBinary = 3,
    RegResourceList = 8,
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens with the rights to query values and enumerate subkeys.
    virtual bool OpenKey(RegistryRoot root, const std::string& path, RegistryKey& key) = 0;
    // The name at index; false when there are no more, or on any other failure.
    virtual bool EnumValueName(RegistryKey key, uint32_t index, std::string& name) = 0;
    virtual bool EnumSubkeyName(RegistryKey key, uint32_t index, std::string& name) = 0;
    // With data null: the value's type and size in bytes. Otherwise size is the capacity of
    // data on entry and the bytes stored on return; a value larger than that fails.
    virtual bool QueryValue(RegistryKey key, const std::string& name, uint32_t& type, uint8_t* data,
                            uint32_t& size) = 0;
    virtual void CloseKey(RegistryKey key) = 0;
};

} // namespace orvex
