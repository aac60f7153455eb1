// What the ppdev and direct-I/O backends share: the port scan at start-up, the start-up port
// taken there, the link followed to any other detected port it addresses, and the last
// refusal. Each backend says only how it takes one port and gives it up again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/linux/LinuxPorts.h"
#include "port/PortBackend.h"

namespace orvex {

class LinkFollowingBackend : public PortBackend {
public:
    // Succeeds without taking a port when the start-up port is not in the list: the
    // connection then reports the missing port itself, and the operator may pick another.
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    void CloseIoAccess(bool& portAccessReady) override;
    // The last refusal, at start-up or on a move to another port; empty once a port is taken.
    std::string RefusalReason() const override { return refusal_; }

protected:
    // lptNumber names the port that OpenIoAccess takes.
    LinkFollowingBackend(int lptNumber, std::string rootDir);

    // Takes the port, the one in use having been given up; false, with refusal_ set and
    // nothing held, when refused.
    virtual bool Take(const LinuxParport& port) = 0;
    // Gives up the port in use; nothing when none is held.
    virtual void GiveUp() = 0;

    // The register offset of a link address from the port in use, moving to another detected
    // port first when the address is one of its registers; -1 when no detected port has it.
    // The caller still checks that the port in use was taken.
    int Route(uint16_t address);

    const std::string rootDir_;
    std::string refusal_;
    uint16_t base_ = 0; // of the port in use, taken or refused

private:
    bool MoveTo(const LinuxParport& port);

    int startLpt_;
    std::vector<LinuxParport> found_; // the ports a move may go to; empty while closed
};

} // namespace orvex
