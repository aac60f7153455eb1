/* A stand-in for the WinIO kernel driver, for runs under Wine: it publishes the device
   \\.\WINIO and accepts the two requests, granting nothing (Wine runs no port instructions).
   It lets the driver loader's whole success path, from installing the service to removing it,
   run on a real service manager. */
#include <ddk/wdm.h>

#define ENABLE_PORT_ACCESS 0x80102048u
#define DISABLE_PORT_ACCESS 0x8010204Cu

static UNICODE_STRING deviceName;
static UNICODE_STRING linkName;

static NTSTATUS Complete(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS WINAPI OpenOrClose(PDEVICE_OBJECT device, PIRP irp)
{
    (void)device;
    return Complete(irp, STATUS_SUCCESS);
}

static NTSTATUS WINAPI Control(PDEVICE_OBJECT device, PIRP irp)
{
    (void)device;
    const ULONG code = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl.IoControlCode;
    const int known = code == ENABLE_PORT_ACCESS || code == DISABLE_PORT_ACCESS;
    return Complete(irp, known ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_REQUEST);
}

static void WINAPI Unload(PDRIVER_OBJECT driver)
{
    IoDeleteSymbolicLink(&linkName);
    IoDeleteDevice(driver->DeviceObject);
}

NTSTATUS WINAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    (void)registryPath;
    PDEVICE_OBJECT device = NULL;
    RtlInitUnicodeString(&deviceName, L"\\Device\\WINIO");
    RtlInitUnicodeString(&linkName, L"\\DosDevices\\WINIO");
    NTSTATUS status = IoCreateDevice(driver, 0, &deviceName, 0x8010, 0, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    status = IoCreateSymbolicLink(&linkName, &deviceName);
    if (!NT_SUCCESS(status)) {
        IoDeleteDevice(device);
        return status;
    }
    driver->MajorFunction[IRP_MJ_CREATE] = OpenOrClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = OpenOrClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = Control;
    driver->DriverUnload = Unload;
    return STATUS_SUCCESS;
}
