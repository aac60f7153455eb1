// A port backend for tests: records every register access and answers reads from a script,
// a callback or the last value set for the address.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "port/PortBackend.h"

namespace orvex::test {

enum class AccessKind { Read, Write };

struct PortAccess {
    AccessKind kind;
    uint16_t address;
    uint8_t value;

    bool operator==(const PortAccess&) const = default;
};

inline PortAccess In(uint16_t address, uint8_t value) { return {AccessKind::Read, address, value}; }
inline PortAccess Out(uint16_t address, uint8_t value) { return {AccessKind::Write, address, value}; }

class FakePortBackend : public PortBackend {
public:
    // Reads: the callback when set; else the next scripted value of the address; else the
    // address's steady value (SetValue, or the last value written; 0 when none).
    uint8_t Read(uint16_t address) override
    {
        uint8_t value;
        if (onRead) {
            value = onRead(address);
        } else if (auto s = scripts_.find(address); s != scripts_.end() && !s->second.empty()) {
            value = s->second.front();
            s->second.pop_front();
        } else {
            value = values_[address];
        }
        Record({AccessKind::Read, address, value});
        return value;
    }

    void Write(uint16_t address, uint8_t value) override
    {
        Record({AccessKind::Write, address, value});
        if (!writesSetValue.count(address) || writesSetValue[address])
            values_[address] = value;
        if (onWrite)
            onWrite(address, value);
    }

    bool OpenIoAccess(ParallelPortList& ports, bool& portAccessReady) override
    {
        ++openCalls;
        ports = portList;
        if (grant)
            portAccessReady = true;
        return grant;
    }

    void CloseIoAccess(bool& portAccessReady) override
    {
        ++closeCalls;
        portAccessReady = false;
    }

    // The value a read of address gives once its script is spent.
    void SetValue(uint16_t address, uint8_t value) { values_[address] = value; }
    // Values the next reads of address give, in order.
    void Script(uint16_t address, std::initializer_list<uint8_t> values)
    {
        scripts_[address].insert(scripts_[address].end(), values);
    }

    size_t ReadCount(uint16_t address) const { return Count(AccessKind::Read, address); }
    size_t WriteCount(uint16_t address) const { return Count(AccessKind::Write, address); }
    std::vector<uint8_t> WritesTo(uint16_t address) const
    {
        std::vector<uint8_t> out;
        for (const PortAccess& a : accesses)
            if (a.kind == AccessKind::Write && a.address == address)
                out.push_back(a.value);
        return out;
    }
    // The accesses with consecutive reads of one address and value folded into one: handshake
    // waits then read as single entries.
    std::vector<PortAccess> Folded() const
    {
        std::vector<PortAccess> out;
        for (const PortAccess& a : accesses)
            if (out.empty() || a.kind != AccessKind::Read || !(out.back() == a))
                out.push_back(a);
        return out;
    }
    void ClearRecord() { accesses.clear(); }

    // Seam results.
    bool grant = true;
    ParallelPortList portList = DefaultPorts();
    int openCalls = 0;
    int closeCalls = 0;

    std::function<uint8_t(uint16_t)> onRead;
    std::function<void(uint16_t, uint8_t)> onWrite;
    // Addresses whose writes do not change what they read back (e.g. a status register).
    std::map<uint16_t, bool> writesSetValue;
    // Off for long runs where the record is not wanted.
    bool recording = true;
    std::vector<PortAccess> accesses;

    static ParallelPortList DefaultPorts()
    {
        ParallelPortList list;
        list.Base[1] = 0x378;
        list.Count = 1;
        return list;
    }

private:
    void Record(const PortAccess& a)
    {
        if (recording)
            accesses.push_back(a);
    }
    size_t Count(AccessKind kind, uint16_t address) const
    {
        size_t n = 0;
        for (const PortAccess& a : accesses)
            n += a.kind == kind && a.address == address;
        return n;
    }

    std::map<uint16_t, std::deque<uint8_t>> scripts_;
    std::map<uint16_t, uint8_t> values_;
};

} // namespace orvex::test
