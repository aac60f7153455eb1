// Reads a Value Change Dump back into its changes, in file order: just enough of the format
// for the traces this program writes (scalar and vector wires, x as unknown).
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orvex::test {

struct VcdChange {
    uint64_t time = 0;
    std::string signal;
    int value = -1; // -1 = unknown
    bool operator==(const VcdChange&) const = default;
};

struct Vcd {
    std::string timescale;
    std::vector<std::string> signals; // in declaration order
    std::vector<VcdChange> changes;   // the initial unknowns left out
    bool wellFormed = false;
};

inline int VcdValue(const std::string& bits)
{
    int value = 0;
    for (char c : bits) {
        if (c != '0' && c != '1')
            return -1;
        value = value << 1 | (c - '0');
    }
    return value;
}

inline Vcd ReadVcd(const std::string& path)
{
    Vcd vcd;
    std::ifstream in(path);
    std::map<std::string, std::string> names; // identifier -> signal
    std::string token;
    uint64_t time = 0;
    bool body = false;
    while (in >> token) {
        if (!body) {
            if (token == "$timescale") {
                in >> vcd.timescale;
            } else if (token == "$var") {
                std::string type, width, id, name;
                in >> type >> width >> id >> name;
                names[id] = name;
                vcd.signals.push_back(name);
            } else if (token == "$enddefinitions") {
                body = true;
            }
            continue;
        }
        if (token[0] == '$')
            continue; // $dumpvars, $end
        if (token[0] == '#') {
            const uint64_t next = std::stoull(token.substr(1));
            if (next < time)
                return vcd;
            time = next;
        } else if (token[0] == 'b') {
            std::string id;
            in >> id;
            const int value = VcdValue(token.substr(1));
            if (!names.count(id))
                return vcd;
            if (value >= 0)
                vcd.changes.push_back({time, names[id], value});
        } else {
            const std::string id = token.substr(1);
            if (!names.count(id))
                return vcd;
            if (token[0] != 'x')
                vcd.changes.push_back({time, names[id], token[0] - '0'});
        }
    }
    vcd.wellFormed = body;
    return vcd;
}

} // namespace orvex::test
