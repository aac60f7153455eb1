/*
 * Tests DriverIoAccess, which gets port access on Windows. A version query chooses between the 9x
 * path, where ports are read and written directly, and the NT path, which needs a driver service's
 * device. On NT it first tries to open the device. If that fails, it builds the driver file path
 * beside the program, removes any service of that name, creates and starts one, opens the device
 * again and sends an enable request. Closing sends a second request, closes the device and removes
 * the service. FakeWindows stands in for all four system interfaces and records each call, so
 * tests compare exact call sequences, while FakeRegistry supplies the port list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeRegistry.h"
#include "base/Format.h"
#include "port/windows/DriverIoAccess.h"

namespace orvex {
namespace {

using Log = std::vector<std::string>;

// The service manager, the device, the version query and the port instructions of one
// machine, recording every call in order.
class FakeWindows final : public ServiceControl, public DeviceControl, public SystemInfo, public PortIo {
public:
    Log log;
    bool versionOk = true;
    // 2 is the only platform id that makes IsNtPlatform true, and only when versionOk is also set.
    uint32_t platformId = 2;
    bool pathOk = true;
    std::string programPath = "C:\\Orvex\\orvex.exe";
    bool managerOk = true;
    bool createOk = true;
    bool installed = false;
    bool running = false;
    bool driverFileExists = true;
    bool deviceUp = false; // the driver's device can be opened
    bool enableOk = true;
    std::string installedPath;

    // Fixed handles let each call check that it received the handle the fake gave out; 0 stands
    // for failure.
    static constexpr ServiceHandle Manager = 1;
    static constexpr ServiceHandle Service = 2;

    ServiceHandle OpenManager(uint32_t access) override
    {
        log.push_back(Format("OpenSCManager %X", access));
        return managerOk ? Manager : 0;
    }
    ServiceHandle Create(ServiceHandle manager, const std::string& name, const std::string& displayName,
                         uint32_t access, uint32_t serviceType, uint32_t startType, uint32_t errorControl,
                         const std::string& binaryPath) override
    {
        EXPECT_EQ(manager, Manager);
        log.push_back(Format("CreateService %s %s %X %u %u %u %s", name.c_str(), displayName.c_str(), access,
                             serviceType, startType, errorControl, binaryPath.c_str()));
        // Creation fails once the service exists, so a leftover service must be deleted before a
        // new one can be made.
        if (!createOk || installed)
            return 0;
        installed = true;
        installedPath = binaryPath;
        return Service;
    }
    ServiceHandle Open(ServiceHandle manager, const std::string& name, uint32_t access) override
    {
        EXPECT_EQ(manager, Manager);
        log.push_back(Format("OpenService %s %X", name.c_str(), access));
        return installed ? Service : 0;
    }
    bool Start(ServiceHandle service) override
    {
        EXPECT_EQ(service, Service);
        log.push_back("StartService");
        // Starting a running service fails with its own last-error code, and a missing driver file
        // fails with another. Only a successful start brings the device up.
        if (running) {
            lastError_ = 1056;
            return false;
        }
        if (!driverFileExists) {
            lastError_ = 2;
            return false;
        }
        running = deviceUp = true;
        return true;
    }
    bool Control(ServiceHandle service, uint32_t control) override
    {
        EXPECT_EQ(service, Service);
        log.push_back(Format("ControlService %u", control));
        // Stopping a service that is not running fails. A successful stop also takes the device
        // down.
        if (!running)
            return false;
        running = deviceUp = false;
        return true;
    }
    bool Delete(ServiceHandle service) override
    {
        EXPECT_EQ(service, Service);
        log.push_back("DeleteService");
        installed = false;
        return true;
    }
    void Close(ServiceHandle handle) override
    {
        log.push_back(handle == Manager ? "CloseServiceHandle manager" : "CloseServiceHandle service");
    }
    uint32_t LastError() override { return lastError_; }

    DeviceHandle Open(const std::string& name, uint32_t access, uint32_t shareMode, uint32_t creation,
                      uint32_t attributes) override
    {
        log.push_back(Format("CreateFile %s %X %u %u %X", name.c_str(), access, shareMode, creation, attributes));
        // The device opens, always as handle 7, only while deviceUp is set.
        return deviceUp ? 7 : InvalidDevice;
    }
    bool Request(DeviceHandle device, uint32_t code) override
    {
        EXPECT_EQ(device, 7);
        log.push_back(Format("DeviceIoControl %X", code));
        // Only the enable request 0x80102048 can be refused; every other code succeeds.
        return code != 0x80102048 || enableOk;
    }
    void Close(DeviceHandle device) override
    {
        EXPECT_EQ(device, 7);
        log.push_back("CloseHandle");
    }

    bool VersionPlatform(uint32_t declaredSize, uint32_t& platform) override
    {
        log.push_back(Format("GetVersionEx %u", declaredSize));
        platform = platformId;
        return versionOk;
    }
    bool ProgramPath(uint32_t capacity, std::string& path) override
    {
        log.push_back(Format("GetModuleFileName %u", capacity));
        path = programPath;
        return pathOk;
    }

    uint8_t Read(uint16_t address) override
    {
        log.push_back(Format("in %X", address));
        return 0x5A;
    }
    // The direct port instructions of the 9x path; every read answers 0x5A.
    void Write(uint16_t address, uint8_t value) override { log.push_back(Format("out %X %X", address, value)); }

private:
    uint32_t lastError_ = 0;
};

// The same three calls whether or not the service exists.
const Log OpenService = {"OpenSCManager F003F", "OpenService WINIO F01FF", "CloseServiceHandle manager"};

// Joins call logs in order, so expected sequences can be built from named pieces.
Log Concat(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Stop, then delete, each through its own manager and service handles.
Log RemoveCalls(bool installed)
{
    // For a service that does not exist, stop and delete each produce only the open sequence,
    // since no service handle is given out to close.
    if (!installed)
        return Concat({OpenService, OpenService});
    return Concat({OpenService, {"ControlService 1", "CloseServiceHandle service"}, OpenService,
                   {"DeleteService", "CloseServiceHandle service"}});
}

class DriverIoAccessTest : public ::testing::Test {
protected:
    // Registers LPT1 in the parallel port device map for every test.
    DriverIoAccessTest()
    {
        registry.SetString(RegistryRoot::LocalMachine, "HARDWARE\\DEVICEMAP\\PARALLEL PORTS", "\\Device\\Parallel0",
                           "\\DosDevices\\LPT1");
    }
    // After each open, checks that the returned result and the ready flag agree.
    bool Open()
    {
        const bool ok = access.OpenIoAccess(ports, ready);
        EXPECT_EQ(ok, ready);
        return ok;
    }

    FakeWindows win;
    test::FakeRegistry registry;
    // The same fake fills every system role. The third slot is the device control, as the NoDevice
    // test shows by replacing only that one.
    DriverIoAccess access{{registry, win, win, win, win}};
    ParallelPortList ports;
    bool ready = false;
};

// The device open expected each time the NT path looks for the driver's device.
const Log Device = {"CreateFile \\\\.\\WINIO C0000000 0 3 80"};
const Log Enable = {"DeviceIoControl 80102048"};

TEST_F(DriverIoAccessTest, Win9xNeedsNoDriverAndGivesThePortsAtOnce)
{
    // Platform 1 selects the 9x path. Even with a DynData entry present, the 9x walk ends with no
    // ports and does not fall back to the classic ones.
    win.platformId = 1;
    registry.SetData(RegistryRoot::DynData, "Config Manager\\Enum\\N0", "Problem", RegBinary, {0});
    ASSERT_TRUE(Open());
    EXPECT_FALSE(access.NtPlatform);
    EXPECT_EQ(win.log, (Log{"GetVersionEx 148"}));
    EXPECT_EQ(ports.Count, 0) << "the 9x walk has no fallback";

    // Reads and writes go straight to PortIo with no driver. After close, a read returns 0xFF
    // without reaching it.
    access.Write(0x378, 0x20);
    EXPECT_EQ(access.Read(0x379), 0x5A);
    access.CloseIoAccess(ready);
    EXPECT_FALSE(ready);
    EXPECT_EQ(access.Read(0x379), 0xFF);
    EXPECT_EQ(win.log, (Log{"GetVersionEx 148", "out 378 20", "in 379"}));
}

TEST_F(DriverIoAccessTest, AvailableDeviceIsUsedAndTheServiceIsStillRemovedAtTheEnd)
{
    // With the service running and its device up, open uses the device at once, with no file
    // lookup or service calls.
    win.installed = win.running = win.deviceUp = true;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(access.NtPlatform);
    EXPECT_EQ(access.DriverHandle, 7);
    EXPECT_EQ(win.log, Concat({{"GetVersionEx 148"}, Device, Enable}));
    EXPECT_EQ(ports.Count, 3) << "the NT walk found no resource value: the classic ports";

    win.log.clear();
    // Close removes the service even though this run did not install it.
    access.CloseIoAccess(ready);
    EXPECT_EQ(win.log, Concat({{"DeviceIoControl 8010204C", "CloseHandle"}, RemoveCalls(true)}));
    EXPECT_EQ(access.DriverHandle, InvalidDevice);
    EXPECT_FALSE(win.installed);
    EXPECT_FALSE(ready);
}

TEST_F(DriverIoAccessTest, MissingDeviceIsInstalledStartedAndOpened)
{
    // Nothing is installed, so the device open fails. The driver path is then built from the
    // program path, queried with capacity 260. The stop and delete of the missing service find
    // nothing, and the service is created, started and its device opened.
    ASSERT_TRUE(Open());
    EXPECT_EQ(access.DriverFilePath, "C:\\Orvex\\winio.sys");
    EXPECT_EQ(win.log, Concat({{"GetVersionEx 148"}, Device, {"GetModuleFileName 260"},
                               RemoveCalls(false),
                               {"OpenSCManager F003F", "CreateService WINIO WINIO F01FF 1 3 1 C:\\Orvex\\winio.sys",
                                "CloseServiceHandle manager", "CloseServiceHandle service"},
                               OpenService, {"StartService", "CloseServiceHandle service"}, Device, Enable}));

    win.log.clear();
    access.CloseIoAccess(ready);
    EXPECT_EQ(win.log, Concat({{"DeviceIoControl 8010204C", "CloseHandle"}, RemoveCalls(true)}));
    EXPECT_FALSE(win.installed) << "a normal run leaves no service behind";
}

TEST_F(DriverIoAccessTest, EachFailureEndsTheStartAtItsStage)
{
    struct Case {
        const char* name;
        std::function<void(FakeWindows&)> setup;
        const char* reason;
        Log lastCalls;
        bool serviceLeft = false;
    };
    // What this run installed, it deletes again (stopped first only if it ran); the device it
    // opened, it closes.
    const Log deletedUnstarted = Concat({{"StartService", "CloseServiceHandle service"}, OpenService,
                                         {"DeleteService", "CloseServiceHandle service"}});
    // Each case checks only the tail of the log, which shows where the start stopped and what was
    // undone. serviceLeft is true only when the service existed before the run.
    const Case cases[] = {
        {"no right to open the service manager", [](FakeWindows& w) { w.managerOk = false; }, "administrator",
         {"OpenSCManager F003F"}},
        {"service creation refused", [](FakeWindows& w) { w.createOk = false; }, "administrator",
         {"CloseServiceHandle manager"}},
        {"winio.sys missing: created, but does not start", [](FakeWindows& w) { w.driverFileExists = false; },
         "C:\\Orvex\\winio.sys", deletedUnstarted},
        {"program path unknown: an empty driver path does not start",
         [](FakeWindows& w) {
             // With no program path the driver path is empty; driverFileExists is cleared so the
             // start fails as it would for that path.
             w.pathOk = false;
             w.driverFileExists = false;
         },
         "cannot start", deletedUnstarted},
        {"enable request refused", [](FakeWindows& w) { w.enableOk = false; }, "refused",
         Concat({{"DeviceIoControl 80102048", "CloseHandle"}, RemoveCalls(true)})},
        {"enable request refused on a device that was already there",
         [](FakeWindows& w) {
             w.enableOk = false;
             w.installed = w.running = w.deviceUp = true;
         },
         "refused", {"DeviceIoControl 80102048", "CloseHandle"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindows w;
        c.setup(w);
        DriverIoAccess loader{{registry, w, w, w, w}};
        ParallelPortList list;
        bool gate = false;
        EXPECT_FALSE(loader.OpenIoAccess(list, gate));
        EXPECT_FALSE(gate);
        // In every failing case the three classic ports are still listed.
        EXPECT_EQ(list.Count, 3) << "the ports are known even without access";
        EXPECT_NE(loader.RefusalReason().find(c.reason), std::string::npos) << loader.RefusalReason();
        ASSERT_GE(w.log.size(), c.lastCalls.size());
        // Only the last calls are compared, because the earlier ones differ with the stage that
        // fails.
        EXPECT_EQ(Log(w.log.end() - static_cast<std::ptrdiff_t>(c.lastCalls.size()), w.log.end()), c.lastCalls);
        EXPECT_EQ(loader.DriverHandle, InvalidDevice);
        EXPECT_EQ(w.installed, c.serviceLeft);
        // After a failed open, reads return 0xFF.
        EXPECT_EQ(loader.Read(0x379), 0xFF);
    }
}

TEST_F(DriverIoAccessTest, DeviceThatDoesNotAppearAfterTheStartIsARefusal)
{
    // A driver that starts but publishes no device.
    class NoDevice final : public DeviceControl {
    public:
        Log& log;
        explicit NoDevice(Log& log) : log(log) {}
        DeviceHandle Open(const std::string&, uint32_t, uint32_t, uint32_t, uint32_t) override
        {
            log.push_back("CreateFile");
            return InvalidDevice;
        }
        bool Request(DeviceHandle, uint32_t) override { return true; }
        void Close(DeviceHandle) override {}
    } devices(win.log);
    // NoDevice takes the third role, so only the device calls are replaced, and they share win's
    // log.
    DriverIoAccess loader{{registry, win, devices, win, win}};
    EXPECT_FALSE(loader.OpenIoAccess(ports, ready));
    // The service this run started is stopped and deleted, and the log ends with its handle being
    // closed.
    EXPECT_EQ(win.log.back(), "CloseServiceHandle service");
    EXPECT_FALSE(win.running);
    EXPECT_FALSE(win.installed) << "the service this run installed is removed again";
    EXPECT_NE(loader.RefusalReason().find("cannot open the WINIO device"), std::string::npos);
}

TEST_F(DriverIoAccessTest, StartingARunningServiceCountsAsStarted)
{
    win.installed = win.running = true;
    // The start call fails because the service already runs, yet StartDriverService reports
    // success.
    EXPECT_TRUE(access.StartDriverService());
    EXPECT_EQ(win.log, Concat({OpenService, {"StartService", "CloseServiceHandle service"}}));

    win.running = false;
    win.driverFileExists = false;
    // A start that fails because the driver file is missing is a real failure.
    EXPECT_FALSE(access.StartDriverService());
    win.installed = false;
    // With no service at all, start, stop and remove each fail.
    EXPECT_FALSE(access.StartDriverService());
    EXPECT_FALSE(access.StopDriverService());
    EXPECT_FALSE(access.RemoveDriverService());
}

TEST_F(DriverIoAccessTest, ServiceLeftFromAnEarlierRunIsReplaced)
{
    win.installed = true;
    // The existing service is stopped and deleted first; only then does creation with the new path
    // succeed.
    EXPECT_TRUE(access.InstallDriverService("D:\\winio.sys"));
    EXPECT_EQ(win.installedPath, "D:\\winio.sys");
    EXPECT_EQ(win.log, Concat({OpenService, {"ControlService 1", "CloseServiceHandle service"}, OpenService,
                               {"DeleteService", "CloseServiceHandle service", "OpenSCManager F003F",
                                "CreateService WINIO WINIO F01FF 1 3 1 D:\\winio.sys", "CloseServiceHandle manager",
                                "CloseServiceHandle service"}}));
}

TEST_F(DriverIoAccessTest, PlatformAndDriverFile)
{
    const struct {
        bool ok;
        uint32_t id;
        bool nt;
    } platforms[] = {{true, 2, true}, {true, 1, false}, {true, 0, false}, {false, 2, false}};
    for (auto p : platforms) {
        win.versionOk = p.ok;
        win.platformId = p.id;
        EXPECT_EQ(access.IsNtPlatform(), p.nt) << p.ok << " " << p.id;
    }

    // The driver path replaces the last component of the program path with the driver file's name,
    // UNC paths included. A path with no backslash, or a failed query, reports not located and
    // leaves the path empty.
    const struct {
        bool ok;
        const char* program;
        bool located;
        const char* driver;
    } paths[] = {
        {true, "C:\\Program Files\\Orvex\\orvex-setup.exe", true, "C:\\Program Files\\Orvex\\winio.sys"},
        {true, "\\\\server\\share\\orvex.exe", true, "\\\\server\\share\\winio.sys"},
        {true, "orvex.exe", false, ""},
        {false, "C:\\orvex.exe", false, ""},
    };
    for (auto p : paths) {
        // A new loader per case ensures DriverFilePath starts empty.
        DriverIoAccess loader{{registry, win, win, win, win}};
        win.pathOk = p.ok;
        win.programPath = p.program;
        EXPECT_EQ(loader.LocateDriverFile(), p.located) << p.program;
        EXPECT_EQ(loader.DriverFilePath, p.driver);
    }
}

} // namespace
} // namespace orvex
