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

const char* USAGE = "usage: rivetfall-tool cache refresh --base URL --storage DIR [--version V]\n";
// The client version the game ships as.
const char* DEFAULT_VERSION = "1.0.392";

struct Options {
    std::string base;
    std::string storage;
    std::string version = DEFAULT_VERSION;
};

std::optional<Options> parse(const std::vector<std::string>& args)
{
    if (args.empty() || args[0] != "refresh")
        return std::nullopt;
    Options options;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return std::nullopt;
        const std::string& value = args[i + 1];
        if (args[i] == "--base")
            options.base = value;
        else if (args[i] == "--storage")
            options.storage = value;
        else if (args[i] == "--version")
            options.version = value;
        else
            return std::nullopt;
    }
    if (options.base.empty() || options.storage.empty())
        return std::nullopt;
    if (options.base.back() != '/')
        options.base += '/';
    return options;
}

const char* yesNo(bool b)
{
    return b ? "yes" : "no";
}

} // namespace

int runCacheCommand(const std::vector<std::string>& args)
{
    const auto options = parse(args);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace tindrel::core;

    platform::runtime::UrlSession session;
    platform::runtime::SystemClock clock;
    platform::runtime::TimerQueue timers(clock);
    const auto pass = [&] {
        session.pump(10);
        timers.pump();
    };

    tindrel::remote::VersionManager check(options->base, nullptr, options->version, session, timers);
    while (!check.finished())
        pass();
    std::printf("client version %s\n", options->version.c_str());
    std::printf("update available: %s\n", yesNo(check.hasUpdateAvailable()));
    std::printf("update required: %s\n", yesNo(check.hasToUpdate()));
    std::printf("packaged data current: %s\n", yesNo(check.isBaseDataUpToDate()));
    std::printf("data revision: %s\n", check.getDataRevision().c_str());

    const fs::path cacheFolder = fs::temp_directory_path() / ("rivetfall-tool-cache-" + std::to_string(::getpid()));
    auto cacher = std::make_shared<VersionBasedCacher>(std::make_shared<CacheVersionCompare>(), options->storage,
                                                       cacheFolder, &session);
    AssetCacheManagerMobile manager(options->storage, cacher);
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
