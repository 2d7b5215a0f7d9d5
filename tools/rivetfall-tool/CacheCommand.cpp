#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/TimerQueue.hpp"
#include "platform/runtime/UrlLoader.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/CacheVersionCompare.hpp"
#include "tindrel/core/VersionBasedCacher.hpp"
#include "tindrel/remote/VersionManager.hpp"

// rivetfall-tool cache refresh --base URL --storage DIR [--version V]
// Runs the game's start-up version check against the store folder URL (which holds
// "versions.json") for client version V, then what the loading screen does with the answer:
// keeps the cache of DIR as it is when the store gives no answer, clears it when the packaged
// data is current, otherwise refreshes the listed files into DIR. Prints the answers and the catalog. Exit status 1 when the refresh fails.

namespace {

const char* yesNo(bool b)
{
    return b ? "yes" : "no";
}

} // namespace

int runCacheCommand(const CacheOptions& given)
{
    CacheOptions options = given;
    if (options.base.back() != '/')
        options.base += '/';
    namespace fs = std::filesystem;
    using namespace tindrel::core;

    platform::runtime::UrlSession session;
    platform::runtime::SystemClock clock;
    platform::runtime::TimerQueue timers(clock);
    const auto pass = [&] {
        session.pump(10);
        timers.pump();
    };

    tindrel::remote::VersionManager check(options.base, nullptr, options.version, session, timers);
    while (!check.finished())
        pass();
    std::printf("client version %s\n", options.version.c_str());
    std::printf("update available: %s\n", yesNo(check.hasUpdateAvailable()));
    std::printf("update required: %s\n", yesNo(check.hasToUpdate()));
    std::printf("packaged data current: %s\n", yesNo(check.isBaseDataUpToDate()));
    std::printf("data revision: %s\n", check.getDataRevision().c_str());

    const fs::path cacheFolder = fs::temp_directory_path() / ("rivetfall-tool-cache-" + std::to_string(::getpid()));
    auto cacher = std::make_shared<VersionBasedCacher>(std::make_shared<CacheVersionCompare>(), options.storage,
                                                       cacheFolder, &session);
    AssetCacheManagerMobile manager(options.storage, cacher);
    int status = 0;
    if (!check.answered()) {
        std::printf("no answer from the store: cache kept\n");
    } else if (check.isBaseDataUpToDate()) {
        manager.clearCache();
        std::printf("cache cleared\n");
    } else {
        const auto items = check.getCacheItemInfos();
        bool over = false;
        manager.updateCacheItems(
            items, [&over] { over = true; },
            [&over, &status](const std::vector<std::string>& failed) {
                over = true;
                status = 1;
                for (const std::string& address : failed)
                    std::printf("failed: %s\n", address.c_str());
            });
        while (!over)
            pass();
        std::printf("refresh of %zu files %s\n", items.size(), status == 0 ? "done" : "failed");
    }
    std::error_code ec;
    fs::remove_all(cacheFolder, ec);

    auto entries = manager.catalog()->getAllItems();
    std::ranges::sort(entries, {}, &CacheItem::path);
    std::printf("catalog: %zu entries\n", entries.size());
    for (const CacheItem& item : entries)
        std::printf("  %s  %s  %d bytes  %s\n", item.path.c_str(), item.version.c_str(), item.size,
                    item.cachedPath.value_or("").c_str());
    return status;
}
