/*
 * Loads the port-access driver on the NT family and has it grant port access. OpenIoAccess first
 * lists the ports from the registry on either platform. On NT it then tries the driver's device;
 * if that fails, it installs the driver service from a file beside the program, starts the
 * service, opens the device again and sends the enable request. Every failure goes through Refuse,
 * which keeps the reason, closes the device handle and takes back as much of the service as this
 * run installed. CloseIoAccess undoes the grant and clears granted_, which Read and Write check
 * before any port instruction.
 */
#include "port/windows/DriverIoAccess.h"

#include "port/windows/RegistryPortDiscovery.h"

namespace orvex {

namespace {

const char* const DriverDevice = "\\\\.\\WINIO";
const char* const DriverService = "WINIO";
const char* const DriverFile = "winio.sys";

constexpr uint32_t EnablePortAccess = 0x80102048;  // device 0x8010, function 0x812, buffered
constexpr uint32_t DisablePortAccess = 0x8010204C; // function 0x813

constexpr uint32_t ManagerAllAccess = 0xF003F;
constexpr uint32_t ServiceAllAccess = 0xF01FF;
constexpr uint32_t KernelDriver = 1;
constexpr uint32_t DemandStart = 3;
constexpr uint32_t ErrorNormal = 1;
constexpr uint32_t ControlStop = 1;
constexpr uint32_t ErrorServiceAlreadyRunning = 1056;

constexpr uint32_t GenericReadWrite = 0xC0000000;
constexpr uint32_t OpenExisting = 3;
constexpr uint32_t AttributeNormal = 0x80;

constexpr uint32_t VersionInfoSize = 148;
constexpr uint32_t PlatformNt = 2;
constexpr uint32_t MaxPath = 260;

} // namespace

bool DriverIoAccess::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    refusal_.clear();
    // The platform is known before discovery because the registry walk differs between platforms;
    // on 9x no step below runs and access is ready at once.
    NtPlatform = IsNtPlatform();
    DetectParallelPorts(platform_.registry, NtPlatform, ports);
    if (NtPlatform) {
        // Only a service this call created is taken back when the enable request fails; a driver
        // that was already running is left as found.
        bool installedHere = false;
        DriverHandle = OpenDriverDevice();
        // An open device means the driver is already loaded, so installing and starting are
        // skipped.
        if (DriverHandle == InvalidDevice) {
            LocateDriverFile();
            if (!InstallDriverService(DriverFilePath))
                return Refuse("cannot install the WINIO driver service (installing drivers needs administrator rights)",
                              Undo::Nothing);
            installedHere = true;
            // The undo grows with what exists: nothing after a failed install, a delete after a
            // failed start, and a stop and delete once the service has run.
            if (!StartDriverService())
                return Refuse("cannot start the WINIO driver service from " + DriverFilePath, Undo::DeleteService);
            DriverHandle = OpenDriverDevice();
            if (DriverHandle == InvalidDevice)
                return Refuse("cannot open the WINIO device after starting its service", Undo::RemoveService);
        }
        if (!platform_.devices.Request(DriverHandle, EnablePortAccess))
            return Refuse("the WINIO driver refused to grant port access",
                          installedHere ? Undo::RemoveService : Undo::Nothing);
    }
    // Set only after every step succeeded, so a refused open never lets Read or Write reach the
    // instructions.
    granted_ = true;
    portAccessReady = true;
    return true;
}

void DriverIoAccess::CloseIoAccess(bool& portAccessReady)
{
    if (NtPlatform) {
        if (DriverHandle != InvalidDevice) {
            // The disable request's result is not checked; the handle is closed either way.
            platform_.devices.Request(DriverHandle, DisablePortAccess);
            platform_.devices.Close(DriverHandle);
            DriverHandle = InvalidDevice;
        }
        // Runs even when this run found the driver already loaded, so closing always removes the
        // service.
        RemoveDriverService();
    }
    // Once access is withdrawn a port instruction would fault, on NT as well.
    granted_ = false;
    portAccessReady = false;
}

bool DriverIoAccess::Refuse(const std::string& reason, Undo undo)
{
    refusal_ = reason;
    // Closing here leaves DriverHandle at InvalidDevice after any refusal, so a later close does
    // not send a request on it.
    if (DriverHandle != InvalidDevice) {
        platform_.devices.Close(DriverHandle);
        DriverHandle = InvalidDevice;
    }
    // A failed start leaves no service of its own behind, registered yet unusable. One that
    // never ran gets no stop control: some service managers then keep it registered.
    if (undo == Undo::RemoveService)
        RemoveDriverService();
    else if (undo == Undo::DeleteService)
        DeleteDriverService();
    return false;
}

bool DriverIoAccess::IsNtPlatform()
{
    uint32_t platform = 0;
    // A failed version query counts as 9x, so no driver is loaded then.
    return platform_.system.VersionPlatform(VersionInfoSize, platform) && platform == PlatformNt;
}

bool DriverIoAccess::LocateDriverFile()
{
    std::string path;
    if (!platform_.system.ProgramPath(MaxPath, path))
        return false;
    // Keeps everything up to and including the last backslash, so "C:\tools\prog.exe" gives
    // "C:\tools\winio.sys"; a path with no backslash leaves DriverFilePath unchanged.
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos)
        return false;
    DriverFilePath = path.substr(0, slash + 1) + DriverFile;
    return true;
}

DeviceHandle DriverIoAccess::OpenDriverDevice()
{
    // Opens the device only if it already exists, with no sharing; this fails while the driver is
    // not loaded.
    return platform_.devices.Open(DriverDevice, GenericReadWrite, 0, OpenExisting, AttributeNormal);
}

ServiceHandle DriverIoAccess::OpenDriverService()
{
    ServiceControl& services = platform_.services;
    const ServiceHandle manager = services.OpenManager(ManagerAllAccess);
    if (!manager)
        return 0;
    // The caller owns the returned handle and closes it; 0 when either the manager or the service
    // cannot be opened.
    const ServiceHandle service = services.Open(manager, DriverService, ServiceAllAccess);
    services.Close(manager);
    return service;
}

bool DriverIoAccess::InstallDriverService(const std::string& driverFilePath)
{
    RemoveDriverService(); // a service left by an earlier run goes first
    ServiceControl& services = platform_.services;
    const ServiceHandle manager = services.OpenManager(ManagerAllAccess);
    if (!manager)
        return false;
    // A demand-start kernel driver named by its file path; the handle is closed at once because
    // StartDriverService opens the service again by name.
    const ServiceHandle service = services.Create(manager, DriverService, DriverService, ServiceAllAccess, KernelDriver,
                                                  DemandStart, ErrorNormal, driverFilePath);
    services.Close(manager);
    if (!service)
        return false;
    services.Close(service);
    return true;
}

bool DriverIoAccess::RemoveDriverService()
{
    // Stop's result is ignored, so a service that was never running still gets deleted.
    StopDriverService();
    return DeleteDriverService();
}

bool DriverIoAccess::DeleteDriverService()
{
    const ServiceHandle service = OpenDriverService();
    if (!service)
        return false;
    const bool deleted = platform_.services.Delete(service);
    platform_.services.Close(service);
    return deleted;
}

bool DriverIoAccess::StartDriverService()
{
    const ServiceHandle service = OpenDriverService();
    if (!service)
        return false;
    ServiceControl& services = platform_.services;
    // A service that is already running counts as started. LastError is read before Close, so the
    // close cannot replace the start's error.
    const bool started = services.Start(service) || services.LastError() == ErrorServiceAlreadyRunning;
    services.Close(service);
    return started;
}

bool DriverIoAccess::StopDriverService()
{
    const ServiceHandle service = OpenDriverService();
    if (!service)
        return false;
    const bool stopped = platform_.services.Control(service, ControlStop);
    platform_.services.Close(service);
    return stopped;
}

} // namespace orvex
