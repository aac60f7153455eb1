/*
 * Implements Registry on the Win32 registry calls. OpenKey yields a read-only key, the enumerators
 * and QueryValue read through it, and CloseKey releases it. RegistryKey is a cast HKEY, so each
 * opened key must reach CloseKey.
 */
#include "port/windows/Win32Registry.h"

#include <windows.h>

namespace orvex {

namespace {

// The buffer size for names, terminator included; a longer name makes the call fail.
constexpr DWORD NameChars = 260;

HKEY Handle(RegistryKey key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

bool Win32Registry::OpenKey(RegistryRoot root, const std::string& path, RegistryKey& key)
{
    // Any root other than DynData opens under HKEY_LOCAL_MACHINE.
    const HKEY rootKey = root == RegistryRoot::DynData ? HKEY_DYN_DATA : HKEY_LOCAL_MACHINE;
    HKEY opened = nullptr;
    // Only query and enumerate rights are asked for; on failure key is left untouched.
    if (RegOpenKeyExA(rootKey, path.c_str(), 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &opened) != ERROR_SUCCESS)
        return false;
    key = reinterpret_cast<RegistryKey>(opened);
    return true;
}

bool Win32Registry::EnumValueName(RegistryKey key, uint32_t index, std::string& name)
{
    char buffer[NameChars];
    DWORD length = NameChars;
    if (RegEnumValueA(Handle(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // On success the call has set length to the name's characters, without the terminating null.
    name.assign(buffer, length);
    return true;
}

bool Win32Registry::EnumSubkeyName(RegistryKey key, uint32_t index, std::string& name)
{
    char buffer[NameChars];
    DWORD length = NameChars;
    if (RegEnumKeyExA(Handle(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    name.assign(buffer, length);
    return true;
}

bool Win32Registry::QueryValue(RegistryKey key, const std::string& name, uint32_t& type, uint8_t* data,
                               uint32_t& size)
{
    DWORD valueType = 0;
    // A null data asks only for the size; the call then reports the bytes the value needs.
    DWORD length = data ? size : 0;
    const LONG result = RegQueryValueExA(Handle(key), name.c_str(), nullptr, &valueType, data, &length);
    if (result != ERROR_SUCCESS)
        return false;
    type = valueType;
    // type and size change only on success, so a buffer that is too small fails and leaves both as
    // they were.
    size = length;
    return true;
}

void Win32Registry::CloseKey(RegistryKey key)
{
    RegCloseKey(Handle(key));
}

} // namespace orvex
