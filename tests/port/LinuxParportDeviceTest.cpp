// The real device wrapper on a stand-in file: a FIFO, which like ppdev answers a read only
// when something has been written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "port/linux/LinuxParportDevice.h"
#include "TempTree.h"

namespace orvex {
namespace {

TEST(LinuxParportDevice, AReadWithNothingToGiveReturnsAtOnce)
{
    test::TempTree tree;
    const std::string path = tree.Root() + "/parport0";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    LinuxParportDevice device;
    ASSERT_EQ(device.Open(path), 0);

    auto read = std::async(std::launch::async, [&device] {
        unsigned char byte = 0;
        return device.Read(&byte, 1);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the blocked read go before failing.
        const int writer = open(path.c_str(), O_WRONLY);
        EXPECT_EQ(write(writer, "x", 1), 1);
        close(writer);
        FAIL() << "the read waited for a byte";
    }
    EXPECT_EQ(read.get(), -1);
}

} // namespace
} // namespace orvex
