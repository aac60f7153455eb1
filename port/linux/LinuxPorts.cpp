/*
 * Finds the machine's parallel ports from the kernel's entries under rootDir/proc/sys/dev/parport.
 * ScanPortsLinux reads each parportN directory's base-addr and modes files and parses them with
 * ParseParport into LinuxParport records sorted by LPT number. DetectParallelPorts copies their
 * bases into the ParallelPortList, FindParport picks one by LPT number, and ParportDevicePath
 * names its ppdev device. Throughout, parportN becomes LPT N+1.
 */
#include "port/linux/LinuxPorts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orvex {

namespace fs = std::filesystem;

namespace {

// "parport" followed by decimal digits only; -1 otherwise.
int ParportNumber(const std::string& name)
{
    const std::string prefix = "parport";
    // Allowing at most four digits after the prefix keeps n far below int overflow; "parport"
    // alone and "parport12345" both give -1.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.size() > prefix.size() + 4)
        return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

bool ReadText(const fs::path& file, std::string& text)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// One decimal I/O address (0..0xFFFF) from the stream; false when there is none.
bool ReadAddress(std::istream& in, uint16_t& address)
{
    std::string word;
    // Five digits is the most a 16-bit value needs; "65536" passes this check and is rejected
    // below.
    if (!(in >> word) || word.size() > 5)
        return false;
    unsigned long value = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > 0xFFFF)
        return false;
    address = static_cast<uint16_t>(value);
    return true;
}

} // namespace

std::optional<LinuxParport> ParseParport(const std::string& entryName, const std::string& baseAddr,
                                         const std::optional<std::string>& modes)
{
    const int number = ParportNumber(entryName);
    if (number < 0)
        return std::nullopt;
    // "base<TAB>high base"; the kernel writes 0 for a missing high base.
    std::istringstream in(baseAddr);
    LinuxParport port;
    // A base of 0 or an unreadable first word drops the entry. A missing or unreadable second word
    // leaves highBase at 0, the same as the kernel's own 0.
    if (!ReadAddress(in, port.base) || port.base == 0)
        return std::nullopt;
    if (!ReadAddress(in, port.highBase))
        port.highBase = 0;
    if (modes) {
        port.modes = *modes;
        // Trailing whitespace, such as the file's newline, is trimmed from the mode list.
        while (!port.modes.empty() && std::isspace(static_cast<unsigned char>(port.modes.back())))
            port.modes.pop_back();
    }
    // parport0 is LPT1, so an entry named "parport0" with base "888" becomes LPT1 at 0x378.
    port.lptNumber = number + 1;
    return port;
}

std::vector<LinuxParport> ScanPortsLinux(const std::string& rootDir)
{
    std::vector<LinuxParport> found;
    std::error_code ec;
    const fs::path dir = fs::path(rootDir) / "proc/sys/dev/parport";
    // The error_code form makes a missing directory yield an empty list instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (ParportNumber(name) < 0)
            continue;
        std::string baseAddr;
        if (!ReadText(it->path() / "base-addr", baseAddr))
            continue;
        std::string modes;
        const bool haveModes = ReadText(it->path() / "modes", modes);
        if (auto port = ParseParport(name, baseAddr, haveModes ? std::optional<std::string>(modes) : std::nullopt))
            found.push_back(*port);
    }
    // Directory order is unspecified, so sorting keeps the ports in LPT order for FindParport and
    // for the list.
    std::sort(found.begin(), found.end(),
              [](const LinuxParport& a, const LinuxParport& b) { return a.lptNumber < b.lptNumber; });
    return found;
}

void DetectParallelPorts(const std::vector<LinuxParport>& found, ParallelPortList& list)
{
    list = ParallelPortList{};
    for (const LinuxParport& port : found) {
        // Base has slots 0 to 8, so a port numbered above LPT8 is left out of both the list and
        // the count.
        if (port.lptNumber < 0 || port.lptNumber > 8)
            continue;
        list.Base[static_cast<size_t>(port.lptNumber)] = port.base;
        ++list.Count;
    }
}

const LinuxParport* FindParport(const std::vector<LinuxParport>& found, int lptNumber)
{
    for (const LinuxParport& port : found) {
        if (port.lptNumber == lptNumber)
            return &port;
    }
    return nullptr;
}

std::string ParportDevicePath(const std::string& rootDir, int lptNumber)
{
    // LPT numbers are one above the device numbers: LPT1 is dev/parport0.
    return (fs::path(rootDir) / ("dev/parport" + std::to_string(lptNumber - 1))).string();
}

} // namespace orvex
