/*
 * Tests the memory figures of System from two sides. The parsers get fixed text in the form of
 * Linux's /proc files and answer 0 when the wanted figure is missing, while totalMemory() and
 * freeMemory() are measured on the running system, which therefore needs a /proc.
 */
#include "platform/runtime/System.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using platform::runtime::System;

TEST(SystemTest, TheResidentSetIsTheSecondCountOfStatmInPages)
{
    // The second field, 803 pages, times 4096 bytes gives 3289088.
    EXPECT_EQ(System::residentBytes("2511 803 512 1 0 600 0\n", 4096), 803.0 * 4096);
    EXPECT_EQ(System::residentBytes("2511\n", 4096), 0);
    EXPECT_EQ(System::residentBytes("", 4096), 0);
    EXPECT_EQ(System::residentBytes("a b c", 4096), 0);
}

TEST(SystemTest, FreeMemoryIsTheMemAvailableLineInKilobytes)
{
    // The key has to match from the start of its line, so XMemAvailable does not count; a missing
    // final newline does no harm.
    const struct {
        const char* meminfo;
        double bytes;
    } cases[] = {
        {"MemTotal:       16000000 kB\nMemFree:  900 kB\nMemAvailable:    1234 kB\n", 1234.0 * 1024},
        {"MemAvailable: 7 kB", 7.0 * 1024},
        // Older kernels have no such line: the figure is not known.
        {"MemTotal: 16000000 kB\nMemFree: 900 kB\n", 0},
        {"XMemAvailable: 5 kB\n", 0},
        {"MemAvailable: lots\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(System::availableBytes(c.meminfo), c.bytes) << c.meminfo;
}

TEST(SystemTest, TotalMemoryGrowsWithPagesTheProcessTouches)
{
    const double before = System::totalMemory();
    constexpr std::size_t size = 64u << 20;
    auto block = std::make_unique<char[]>(size);
    // Writing to the whole block makes its 64 MiB resident.
    std::memset(block.get(), 1, size);
    const double after = System::totalMemory();
    EXPECT_GT(before, 0);
    // The tenth left off allows for other pages the process gives back in the meantime.
    EXPECT_GE(after - before, 0.9 * static_cast<double>(size));
    EXPECT_EQ(block[size - 1], 1);
}

TEST(SystemTest, FreeMemoryIsAvailableMemoryBelowTheSystemsTotal)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    double totalKb = 0;
    meminfo >> key >> totalKb;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_GT(System::freeMemory(), 0);
    EXPECT_LT(System::freeMemory(), totalKb * 1024);
}
