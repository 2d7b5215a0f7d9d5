// Files per second and MB/s of an asset cache refresh of 200 small files from a loopback
// file store, downloads three at a time as in the game. Prints figures; it asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "support/FileStoreTestServer.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/CacheVersionCompare.hpp"
#include "tindrel/core/VersionBasedCacher.hpp"

using namespace tindrel::core;
using Clock = std::chrono::steady_clock;

// Publishes generated files on a local store, then refreshes an empty storage folder from it five
// times and averages the wall time. Each run builds its own cacher and manager over one shared
// session, starts the update with two callbacks, and pumps the session until one of them reports
// the end. Only the span from the update call to that report is timed, so building the manager
// stays out of the figure.
int main()
{
    constexpr int FILES = 200;
    constexpr std::size_t FILE_BYTES = 8 * 1024;
    constexpr int RUNS = 5;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("rivetfall-refresh-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    testing_support::FileStoreTestServer server(folder / "store");
    std::vector<CacheItem> items;
    for (int i = 0; i < FILES; ++i) {
        const std::string path = "data/file" + std::to_string(i) + ".json";
        server.put("prod/" + path, std::string(FILE_BYTES, static_cast<char>('a' + i % 26)));
        // Revisions cycle through r1, r2 and r3: file 4 gets 4 % 3 + 1 = 2, hence 1.0.392r2.
        items.emplace_back(path, server.baseUrl() + "prod/", 0, "1.0.392r" + std::to_string(i % 3 + 1));
    }
    platform::runtime::UrlSession session;
    double seconds = 0;
    for (int run = 0; run < RUNS; ++run) {
        // A new storage folder per run keeps one run's files from counting as already present in
        // the next; the cache folder and the session are shared by the runs.
        const fs::path storage = folder / ("storage" + std::to_string(run));
        auto cacher = std::make_shared<VersionBasedCacher>(std::make_shared<CacheVersionCompare>(), storage,
                                                           folder / "cache", &session);
        AssetCacheManagerMobile manager(storage, cacher);
        bool over = false;
        bool failed = false;
        const auto start = Clock::now();
        // The failure callback sets both flags, since the loop below watches only the first and
        // would otherwise keep pumping after an error.
        manager.updateCacheItems(items, [&] { over = true; }, [&](const std::vector<std::string>&) { over = failed = true; });
        while (!over)
            session.pump(5);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The catalog must list all 200 files, so a refresh that reports success but is incomplete
        // yields no figure.
        if (failed || manager.catalog()->size() != static_cast<std::size_t>(FILES)) {
            std::printf("the refresh failed\n");
            return 1;
        }
    }
    const double perRun = seconds / RUNS;
    std::printf("refresh of %d files of %zu bytes from a loopback store, mean of %d runs\n", FILES, FILE_BYTES, RUNS);
    std::printf("  %.1f ms per refresh\n", perRun * 1000);
    std::printf("  %.0f files per second\n", FILES / perRun);
    // One refresh moves 200 * 8192 = 1638400 bytes, or 1.5625 MB; at 50 ms per refresh that prints
    // 31.25 MB/s, and 4000 files per second above.
    std::printf("  %.2f MB/s\n", FILES * FILE_BYTES / perRun / (1024.0 * 1024.0));
    fs::remove_all(folder);
    return 0;
}
