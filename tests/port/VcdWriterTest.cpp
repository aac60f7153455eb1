// The trace file's times: kept as decimal digits that each step is added to, they must read
// as the plain decimal of the time across carries, numbers growing by digits, and steps both
// short and far longer than the time so far.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "port/trace/VcdWriter.h"

namespace orvex {
namespace {

// The times written under the header's #0, one change at each of times.
std::vector<std::string> WrittenTimes(const std::vector<uint64_t>& times)
{
    const std::string path = ::testing::TempDir() + "orvex-vcd-times-" + std::to_string(getpid()) + ".vcd";
    {
        VcdWriter vcd;
        std::string error;
        EXPECT_TRUE(vcd.Open(path, "1ns", error)) << error;
        vcd.Declare('!', "line", 1);
        vcd.EndDefinitions();
        unsigned level = 0;
        for (uint64_t time : times) {
            char* out = vcd.Begin();
            if (!out)
                break;
            out = vcd.Time(out, time);
            vcd.End(VcdWriter::Line(out, '!', level ^= 1));
        }
    }
    std::vector<std::string> written;
    std::ifstream file(path);
    bool header = true;
    for (std::string line; std::getline(file, line);) {
        if (line == "$end")
            header = false;
        else if (!header && line.starts_with('#'))
            written.push_back(line.substr(1));
    }
    std::remove(path.c_str());
    return written;
}

std::vector<std::string> Decimal(const std::vector<uint64_t>& times)
{
    std::vector<std::string> decimal;
    for (uint64_t time : times)
        decimal.push_back(std::to_string(time));
    return decimal;
}

TEST(VcdWriterTime, CarriesAndLongStepsReadAsTheirDecimal)
{
    const std::vector<uint64_t> times = {
        5, 9, 10, 11, 95, 99, 100, 101, 199, 205, 999, 1000, 9999, 10098, 99999, 100000, 100099, 100100,
        2500000, 2500050, 2599999, 2600098, 123456789012, 123456789099, 123456789101, 9999999999999999999u,
        10000000000000000000u, 10000000000000000099u,
    };
    EXPECT_EQ(WrittenTimes(times), Decimal(times));
}

TEST(VcdWriterTime, ATimeNotLaterIsNotWrittenAgain)
{
    EXPECT_EQ(WrittenTimes({10, 10, 20, 15, 30}), Decimal({10, 20, 30}));
}

TEST(VcdWriterTime, AWalkOfMixedStepsReadsAsItsDecimal)
{
    std::mt19937_64 random(7);
    std::vector<uint64_t> times;
    uint64_t time = 0;
    for (int i = 0; i < 20000; ++i) {
        // Mostly short steps, as a trace has them, now and then one of up to a hundred million.
        const uint64_t limit = random() % 8 == 0 ? 100000000 : 120;
        time += 1 + random() % limit;
        times.push_back(time);
    }
    EXPECT_EQ(WrittenTimes(times), Decimal(times));
}

} // namespace
} // namespace orvex
