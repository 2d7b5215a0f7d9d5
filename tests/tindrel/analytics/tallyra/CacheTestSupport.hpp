#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/NetworkLoop.hpp"
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"

namespace tindrel::testing {

/// A storage folder of the test's own, removed afterwards.
class StorageFolder {
public:
    StorageFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        path = std::filesystem::temp_directory_path() / ("rivetfall-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~StorageFolder() { std::filesystem::remove_all(path); }
    std::string string() const { return path.string(); }

    std::filesystem::path path;
};

/// Pumps until every statement the cache issued has completed and no transfer is left: until a
/// round in which nothing but a marker statement, issued with no transfer under way, completed.
inline void settle(testing_support::NetworkLoop& loop, analytics::tallyra::AnalyticSQLCacher& cache)
{
    for (int round = 0; round < 1000; ++round) {
        ASSERT_TRUE(loop.pumpUntil([&] { return loop.session.activeTransfers() == 0; }));
        const std::size_t before = loop.drained;
        bool reached = false;
        cache.afterPendingStatements([&] { reached = true; });
        ASSERT_TRUE(loop.pumpUntil([&] { return reached; }));
        if (loop.drained == before + 1 && loop.session.activeTransfers() == 0 && loop.queue.pending() == 0)
            return;
    }
    FAIL() << "the cache never came to rest";
}

/// Every waiting row, read back through the cache.
inline analytics::AnalyticEventList waitingRows(testing_support::NetworkLoop& loop,
                                                analytics::tallyra::AnalyticSQLCacher& cache)
{
    analytics::AnalyticEventList rows;
    cache.getCachedEvents([&](const analytics::AnalyticEventList& events) { rows = events; });
    settle(loop, cache);
    return rows;
}

} // namespace tindrel::testing
