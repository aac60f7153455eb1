// A port backend that records every register access of the backend behind it as the port's
// lines (see LineDecoder), into a Value Change Dump, on the board's clock. The run only notes
// each access (see AccessTap); a writer thread writes the file (see AccessQueue).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Clock.h"
#include "port/PortBackend.h"
#include "port/trace/AccessQueue.h"
#include "port/trace/AccessTap.h"
#include "port/trace/LineDecoder.h"

namespace orvex {

class TraceBackend final : public PortBackend, public AccessTap {
public:
    TraceBackend(PortBackend& inner, Clock& clock);
    TraceBackend(std::unique_ptr<PortBackend> inner, Clock& clock);
    // Settles the lines and writes out the rest of the file.
    ~TraceBackend() override;
    TraceBackend(const TraceBackend&) = delete;
    TraceBackend& operator=(const TraceBackend&) = delete;

    // Starts the file; time 0 is now on the clock. False with a one-line reason.
    bool Open(const std::string& path, std::string& error);

    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;
    // The backend behind, when it shows its accesses to the trace itself.
    PortIo* Bypass() override { return innerShows_ ? &inner_ : nullptr; }
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override;
    // Also writes out the file so far.
    void CloseIoAccess(bool& portAccessReady) override;
    // The inner backend's reason; else why the trace could not be written, after writing out
    // everything so far.
    std::string RefusalReason() const override;

private:
    std::unique_ptr<PortBackend> owned_;
    PortBackend& inner_;
    const bool innerShows_; // the backend behind shows the trace its accesses
    // Used by the writer thread alone while it holds a block.
    mutable LineDecoder decoder_;
    mutable std::optional<AccessQueue> queue_; // running while the file is open
};

} // namespace orvex
