/*
 * Implements ServiceControl by casting the opaque ServiceHandle to and from SC_HANDLE around each
 * Win32 service call. A manager from OpenManager feeds Create and Open, their service handles go
 * to Start, Control and Delete, and every handle ends in Close.
 */
#include "port/windows/Win32ServiceControl.h"

#include <windows.h>

namespace orvex {

namespace {

SC_HANDLE Handle(ServiceHandle handle)
{
    return reinterpret_cast<SC_HANDLE>(handle);
}

ServiceHandle Wrap(SC_HANDLE handle)
{
    return reinterpret_cast<ServiceHandle>(handle);
}

} // namespace

ServiceHandle Win32ServiceControl::OpenManager(uint32_t access)
{
    // Null machine and database names select the local machine's active service database.
    return Wrap(OpenSCManagerA(nullptr, nullptr, access));
}

ServiceHandle Win32ServiceControl::Create(ServiceHandle manager, const std::string& name,
                                          const std::string& displayName, uint32_t access, uint32_t serviceType,
                                          uint32_t startType, uint32_t errorControl, const std::string& binaryPath)
{
    // No load-order group, tag, dependencies or password are given; the null account runs the
    // service as LocalSystem.
    return Wrap(CreateServiceA(Handle(manager), name.c_str(), displayName.c_str(), access, serviceType, startType,
                               errorControl, binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
}

ServiceHandle Win32ServiceControl::Open(ServiceHandle manager, const std::string& name, uint32_t access)
{
    return Wrap(OpenServiceA(Handle(manager), name.c_str(), access));
}

bool Win32ServiceControl::Start(ServiceHandle service)
{
    return StartServiceA(Handle(service), 0, nullptr) != 0;
}

bool Win32ServiceControl::Control(ServiceHandle service, uint32_t control)
{
    SERVICE_STATUS status{};
    // The status the service reports back is discarded.
    return ControlService(Handle(service), control, &status) != 0;
}

bool Win32ServiceControl::Delete(ServiceHandle service)
{
    return DeleteService(Handle(service)) != 0;
}

void Win32ServiceControl::Close(ServiceHandle handle)
{
    CloseServiceHandle(Handle(handle));
}

uint32_t Win32ServiceControl::LastError()
{
    // Read it right after the failing call, since later Win32 calls may overwrite it.
    return GetLastError();
}

} // namespace orvex
