// A port backend in front of another that records every register access it passes on. A run
// of identical reads (a wait polling the status) is kept as one entry with its count, so that
// a whole test run fits in memory; two records are equal exactly when the accesses were.
#pragma once

#include <cstdint>
#include <vector>

#include "port/PortBackend.h"
#include "tests/support/FakePortBackend.h"

namespace orvex::test {

struct RecordedAccess {
    PortAccess access;
    uint64_t times = 1;

    bool operator==(const RecordedAccess&) const = default;
};

class RecordingBackend final : public PortBackend {
public:
    explicit RecordingBackend(PortBackend& inner) : inner_(inner) {}

    uint8_t Read(uint16_t address) override
    {
        const uint8_t value = inner_.Read(address);
        const PortAccess a = In(address, value);
        if (!record.empty() && record.back().access == a)
            ++record.back().times;
        else
            record.push_back({a});
        return value;
    }
    void Write(uint16_t address, uint8_t value) override
    {
        record.push_back({Out(address, value)});
        inner_.Write(address, value);
    }
    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override
    {
        return inner_.OpenIoAccess(ports, portAccessReady);
    }
    void CloseIoAccess(bool& portAccessReady) override { inner_.CloseIoAccess(portAccessReady); }
    std::string RefusalReason() const override { return inner_.RefusalReason(); }

    std::vector<RecordedAccess> record;

private:
    PortBackend& inner_;
};

} // namespace orvex::test
