/*
 * Implements DeviceControl with the Win32 file and device-control calls; a DeviceHandle carries
 * the HANDLE as an integer.
 */
#include "port/windows/Win32DeviceControl.h"

#include <windows.h>

namespace orvex {

DeviceHandle Win32DeviceControl::Open(const std::string& name, uint32_t access, uint32_t shareMode,
                                      uint32_t creation, uint32_t attributes)
{
    const HANDLE device = CreateFileA(name.c_str(), access, shareMode, nullptr, creation, attributes, nullptr);
    // INVALID_HANDLE_VALUE becomes InvalidDevice; any other handle passes through unchanged.
    return device == INVALID_HANDLE_VALUE ? InvalidDevice : reinterpret_cast<DeviceHandle>(device);
}

bool Win32DeviceControl::Request(DeviceHandle device, uint32_t code)
{
    DWORD returned = 0;
    // With no OVERLAPPED structure the call waits for completion; the returned byte count is not
    // used.
    return DeviceIoControl(reinterpret_cast<HANDLE>(device), code, nullptr, 0, nullptr, 0, &returned, nullptr) != 0;
}

void Win32DeviceControl::Close(DeviceHandle device)
{
    CloseHandle(reinterpret_cast<HANDLE>(device));
}

} // namespace orvex
