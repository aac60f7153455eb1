/*
 * Implements the port scan, the take of the start-up port and the move of the held port as the
 * link addresses other ports, for backends that supply Take and GiveUp. found_ holds the scan made
 * by OpenIoAccess and is what Route searches. CloseIoAccess empties it, so no move can happen
 * while closed.
 */
#include "port/linux/LinkFollowingBackend.h"

#include <filesystem>

#include "port/linux/LinuxPortRanges.h"

namespace orvex {

LinkFollowingBackend::LinkFollowingBackend(int lptNumber, std::string rootDir)
    : rootDir_(std::move(rootDir)), startLpt_(lptNumber)
{
}

bool LinkFollowingBackend::OpenIoAccess(ParallelPortList& ports, bool& portAccessReady)
{
    std::vector<LinuxParport> found = ScanPortsLinux(rootDir_);
    DetectParallelPorts(found, ports);
    GiveUp();
    refusal_.clear();
    base_ = 0;
    // An empty scan sets refusal_ but does not fail: the open still succeeds with nothing taken.
    if (found.empty())
        refusal_ = "no parallel port under " + (std::filesystem::path(rootDir_) / "proc/sys/dev/parport").string() +
                   " (is the parport_pc module loaded?)";
    const LinuxParport* port = FindParport(found, startLpt_);
    if (port && !MoveTo(*port))
        return false;
    found_ = std::move(found);
    portAccessReady = true;
    return true;
}

void LinkFollowingBackend::CloseIoAccess(bool& portAccessReady)
{
    // Once given up, the port must not be driven: the gate closes with it.
    GiveUp();
    found_.clear();
    portAccessReady = false;
}

bool LinkFollowingBackend::MoveTo(const LinuxParport& port)
{
    GiveUp();
    base_ = port.base;
    if (!Take(port))
        return false;
    refusal_.clear();
    return true;
}

int LinkFollowingBackend::Route(uint16_t address)
{
    // The subtraction wraps in 16 bits, so IsPortOffset rejects addresses below base_ as well.
    const auto offset = static_cast<uint16_t>(address - base_);
    if (IsPortOffset(offset))
        return offset;
    // Another port's register: the link moves there, once per change of port.
    const LinuxParport* port = FindParportAt(found_, address);
    if (!port)
        return -1;
    // A refused move leaves base_ at the new port with nothing held, so the offset is still
    // returned and the caller's grant check rejects it. With base_ 0x378 and a detected port at
    // 0x278, address 0x27A moves there and returns 2.
    MoveTo(*port);
    return static_cast<uint16_t>(address - base_);
}

} // namespace orvex
