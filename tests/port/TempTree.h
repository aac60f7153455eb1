// A throw-away folder tree standing in for the machine's root in port discovery tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvex::test {

class TempTree {
public:
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-port-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~TempTree() { std::filesystem::remove_all(root_); }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A parport entry as the kernel publishes it.
    void AddParport(int number, const std::string& baseAddr, const std::string& modes = "PCSPP,TRISTATE") const
    {
        const std::string dir = "proc/sys/dev/parport/parport" + std::to_string(number) + "/";
        Write(dir + "base-addr", baseAddr);
        Write(dir + "modes", modes + "\n");
    }
    std::string Root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

} // namespace orvex::test
