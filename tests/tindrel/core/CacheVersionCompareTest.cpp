/*
 * Runs pairs of cached and new version strings through the comparison and checks its result of 0,
 * 1 or -1.
 */
#include "tindrel/core/CacheVersionCompare.hpp"

#include <gtest/gtest.h>

using tindrel::core::CacheItem;
using tindrel::core::CacheVersionCompare;

TEST(CacheVersionCompare, TheDesignedTableOfCachedAgainstNewVersions)
{
    struct Case {
        const char* cached;
        const char* fresh;
        int expected;
    };
    // Order matters here: r3 against r4 and r4 against r3 both give -1, and a missing revision is
    // accepted only on the cached side.
    const Case cases[] = {
        {"1.0.392r3", "1.0.392r3", 0},  {"1.0.392r3", "1.0.392r4", -1}, {"1.0.392r4", "1.0.392r3", -1},
        {"1.0.393r3", "1.0.392r3", 0},  {"1.0.393r0", "1.0.392r3", -1}, {"1.0.392", "1.0.392r3", 0},
        {"1.0.392r3", "1.0.392", -1},   {"1.0.392r03", "1.0.392r3", 0}, {"5.2.3", "5", 1},
        {"5.2", "5", -1},               {"1.x.392r3", "1.0.392r3", 0},  {"", "1.0", -1},
    };
    const CacheVersionCompare compare;
    for (const Case& c : cases)
        EXPECT_EQ(compare.compare(CacheItem("p", "", 0, c.cached), CacheItem("p", "", 0, c.fresh)), c.expected)
            << c.cached << " against " << c.fresh;
}
