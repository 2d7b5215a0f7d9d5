/*
 * Brings stored files up to date by downloading the outdated ones into a temporary folder and
 * swapping them into storage as one group. cache() picks the items to fetch and starts a
 * BulkLoader, whose handlers lead to onItemLoaded() for each arrival and then to either
 * onComplete() or fail(). The list _pending is both the work of the run and its busy mark, so each
 * way out empties it before calling back. The catalog is consulted when choosing items and written
 * only after storeAll() has placed every file.
 */
#include "tindrel/core/VersionBasedCacher.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/CacheCatalog.hpp"
#include "tindrel/core/CachePaths.hpp"

namespace tindrel::core {

namespace fs = std::filesystem;
using platform::runtime::BulkItem;
using platform::runtime::BulkLoader;

namespace {

// Numbers the loaders across the whole process, so two cachers never share a queue name: the first
// gets "VersionBasedCacher1". The counter is atomic, which keeps this true across threads.
std::string uniqueQueueName()
{
    static std::atomic<std::uint64_t> next{0};
    return "VersionBasedCacher" + std::to_string(++next);
}

// Copies the addresses out of the items, so the list stays valid after fail() destroys the
// downloader.
std::vector<std::string> addressesOf(const std::vector<const BulkItem*>& items)
{
    std::vector<std::string> addresses;
    for (const BulkItem* item : items)
        addresses.push_back(item->url);
    return addresses;
}

} // namespace

VersionBasedCacher::VersionBasedCacher(std::shared_ptr<ICacheCompare> compare, fs::path storageFolder,
                                       fs::path cacheFolder, platform::runtime::UrlSession* session)
    : _compare(std::move(compare)), _storageFolder(std::move(storageFolder)), _cacheFolder(std::move(cacheFolder)),
      _session(session)
{
    // Checked once here because cache() calls the comparison without testing it.
    if (!_compare)
        throw platform::runtime::Error("A version-based cacher needs a comparison");
}

VersionBasedCacher::~VersionBasedCacher() = default;

// Drops the run without calling any callback. Files already in the temporary folder stay there
// until the next download run deletes them.
void VersionBasedCacher::clear()
{
    _downloader.reset();
    _pending.clear();
}

void VersionBasedCacher::cache(const std::vector<CacheItem>& items, Completion completion, ErrorCallback error,
                               ProgressCallback progress)
{
    // Tested before the callbacks are replaced, so a refused call leaves those of the current run
    // in place.
    if (isLoading())
        throw platform::runtime::Error(BUSY_ERROR);
    _completion = std::move(completion);
    _error = std::move(error);
    _progress = std::move(progress);

    std::vector<CacheItem> pending;
    std::set<std::string> seen;
    for (const CacheItem& item : items) {
        // A path given twice is fetched once, with the first item winning; two items for "a.png"
        // lead to one download.
        if (!CachePaths::writesInside(_storageFolder, item.path) || !seen.insert(item.path).second)
            continue;
        if (_catalog) {
            // Only a result of -1 marks the cached copy as outdated. An item without a catalog
            // entry is fetched, and without a catalog every remaining item is.
            if (const CacheItem* cached = _catalog->getCacheItem(item.path); cached && _compare->compare(*cached, item) != -1)
                continue;
        }
        pending.push_back(item);
    }
    // With nothing to fetch, the completion runs inside this call and no loader is made.
    if (pending.empty()) {
        if (auto done = std::move(_completion))
            done();
        return;
    }
    _pending = std::move(pending);

    _downloader = std::make_unique<BulkLoader>(uniqueQueueName(), MAX_CONNECTIONS, BulkLoader::LOG_SILENT, _session);
    if (_timeoutMillis)
        _downloader->setTimeoutMillis(*_timeoutMillis);
    _downloader->onItemLoaded = [this](BulkItem& item) { onItemLoaded(item); };
    _downloader->onProgress = [this](double fraction) {
        if (_progress) {
            // Calls a copy, so the callback may clear this run and start another, replacing
            // _progress, without destroying the function being executed.
            auto progress = _progress;
            progress(fraction);
        }
    };
    _downloader->onError = [this](const std::vector<const BulkItem*>& failed) { fail(addressesOf(failed)); };
    _downloader->onSecurityError = _downloader->onError;
    _downloader->onComplete = [this] { onComplete(); };

    std::error_code ec;
    // Leftovers must go first: onItemLoaded() does not write over an existing file, so an old one
    // would pass for the new download.
    fs::remove_all(tmpFolder(), ec);
    // The item path serves as the download's id, which onItemLoaded() turns into the temporary
    // file name that storeAll() later looks for.
    for (const CacheItem& item : _pending)
        _downloader->add(item.baseUrl + item.path, item.path, BulkLoader::TYPE_BINARY);
    _downloader->start();
}

void VersionBasedCacher::onItemLoaded(BulkItem& item)
{
    const fs::path file = tmpFolder() / item.id;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(item.content.data(), static_cast<std::streamsize>(item.content.size()));
        out.close();
        // Tested after close(), so a failed flush counts too, as does a folder that could not be
        // created, since the file then fails to open.
        if (!out) {
            fail({item.url});
            // fail() has destroyed the downloader, so the item must not be touched from here on.
            return;
        }
    }
    // Swapping with an empty string releases the memory itself, so finished downloads do not pile
    // up until the run ends.
    std::string().swap(item.content);
}

std::vector<std::int32_t> VersionBasedCacher::storeAll(const std::vector<CacheItem>& items) const
{
    // Each file first goes beside its stored copy as ".part", so that a failure before every
    // one has arrived there leaves the stored copies alone; then each replaces its stored copy,
    // which is kept aside as ".old" until all are in place.
    struct Placement {
        fs::path part;
        fs::path stored;
        fs::path old;
        bool kept = false;
        bool placed = false;
    };
    std::vector<Placement> placements;
    std::vector<std::int32_t> sizes(items.size());
    try {
        for (std::size_t i = items.size(); i-- > 0;) {
            Placement p;
            p.stored = _storageFolder / items[i].path;
            p.part = fs::path(p.stored) += ".part";
            p.old = fs::path(p.stored) += ".old";
            if (fs::exists(p.stored) && !fs::is_regular_file(p.stored))
                throw fs::filesystem_error("Not a file", p.stored, std::make_error_code(std::errc::is_a_directory));
            fs::create_directories(p.stored.parent_path());
            // Recorded before the file moves, so that the rollback also removes a half-copied
            // ".part".
            placements.push_back(p);
            const fs::path downloaded = tmpFolder() / items[i].path;
            std::error_code ec;
            fs::rename(downloaded, p.part, ec);
            if (ec) { // another file system; a copy would write through a link standing at ".part"
                fs::remove(p.part);
                fs::copy_file(downloaded, p.part);
            }
            // Sizes are kept in 32 bits and capped: a 3 GiB file is recorded as 2147483647.
            sizes[i] = static_cast<std::int32_t>(std::min<std::uintmax_t>(fs::file_size(p.part), INT32_MAX));
        }
        for (Placement& p : placements) {
            if (fs::exists(p.stored)) {
                fs::rename(p.stored, p.old);
                // Each flag is set only after its rename succeeded, so the rollback undoes exactly
                // what was done.
                p.kept = true;
            }
            fs::rename(p.part, p.stored);
            p.placed = true;
        }
    } catch (const fs::filesystem_error&) {
        std::error_code ec;
        // Undoes the placements from last to first. The new file is removed before the old one
        // takes its name back, and errors are ignored so that the remaining files are still
        // restored and the first exception is the one rethrown.
        for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
            if (it->placed)
                fs::remove(it->stored, ec);
            if (it->kept)
                fs::rename(it->old, it->stored, ec);
            fs::remove(it->part, ec);
        }
        throw;
    }
    std::error_code ec;
    for (const Placement& p : placements)
        if (p.kept)
            fs::remove(p.old, ec);
    return sizes;
}

void VersionBasedCacher::onComplete()
{
    // Every download arrived: put them all in storage, or none, and record them.
    std::vector<CacheItem> pending = std::move(_pending);
    _pending.clear();
    std::vector<std::int32_t> sizes;
    try {
        sizes = storeAll(pending);
    } catch (const fs::filesystem_error& e) {
        // Reports the path of the file operation that failed, not a download address.
        fail({e.path1().generic_string()});
        return;
    }
    for (std::size_t i = pending.size(); i-- > 0;) {
        CacheItem item = pending[i];
        item.cachedPath = CachePaths::fileAddress(_storageFolder / item.path);
        item.size = sizes[i];
        if (_catalog)
            _catalog->updateCacheItem(item);
    }
    _downloader.reset(); // the handler of its completion: it checks that it is gone
    std::error_code ec;
    fs::remove_all(tmpFolder(), ec);
    // The cacher is already idle here, so the completion may start another run.
    if (auto done = std::move(_completion))
        done();
}

// Ends the run and drops the completion, then reports. The error callback comes last, when the
// cacher is idle, so it may call cache() again.
void VersionBasedCacher::fail(std::vector<std::string> failed)
{
    _downloader.reset();
    _pending.clear();
    std::error_code ec;
    fs::remove_all(tmpFolder(), ec);
    _completion = nullptr;
    if (auto error = std::move(_error))
        error(failed);
}

void VersionBasedCacher::uncache(const std::vector<CacheItem>& items)
{
    for (const CacheItem& item : items) {
        if (CachePaths::isSafeRelativePath(item.path)) {
            const fs::path stored = _storageFolder / item.path;
            std::error_code ec;
            if (CachePaths::isInside(_storageFolder, stored) && fs::is_regular_file(stored, ec))
                fs::remove(stored, ec);
        }
        // The entry goes even when the path was refused above or no file was there.
        if (_catalog)
            _catalog->removeCacheItem(item);
    }
}

} // namespace tindrel::core
