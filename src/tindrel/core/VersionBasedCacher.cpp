#include "tindrel/core/VersionBasedCacher.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/CacheCatalog.hpp"
#include "tindrel/core/CachePaths.hpp"

namespace tindrel::core {

namespace fs = std::filesystem;
using platform::runtime::BulkItem;
using platform::runtime::BulkLoader;

namespace {

std::string uniqueQueueName()
{
    static std::atomic<std::uint64_t> next{0};
    return "VersionBasedCacher" + std::to_string(++next);
}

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
    if (!_compare)
        throw platform::runtime::Error("A version-based cacher needs a comparison");
}

VersionBasedCacher::~VersionBasedCacher() = default;

void VersionBasedCacher::clear()
{
    _downloader.reset();
    _pending.clear();
}

void VersionBasedCacher::cache(const std::vector<CacheItem>& items, Completion completion, ErrorCallback error,
                               ProgressCallback progress)
{
    if (isLoading())
        throw platform::runtime::Error(BUSY_ERROR);
    _completion = std::move(completion);
    _error = std::move(error);
    _progress = std::move(progress);

    std::vector<CacheItem> pending;
    std::set<std::string> seen;
    for (const CacheItem& item : items) {
        if (!CachePaths::isSafeRelativePath(item.path) || !seen.insert(item.path).second)
            continue;
        if (_catalog) {
            if (const CacheItem* cached = _catalog->getCacheItem(item.path); cached && _compare->compare(*cached, item) != -1)
                continue;
        }
        pending.push_back(item);
    }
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
            auto progress = _progress;
            progress(fraction);
        }
    };
    _downloader->onError = [this](const std::vector<const BulkItem*>& failed) { fail(addressesOf(failed)); };
    _downloader->onSecurityError = _downloader->onError;
    _downloader->onComplete = [this] { onComplete(); };

    std::error_code ec;
    fs::remove_all(tmpFolder(), ec);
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
        if (!out) {
            fail({item.url});
            return;
        }
    }
    std::string().swap(item.content);
}

void VersionBasedCacher::onComplete()
{
    // Every download arrived: move them into storage, last to first, and record them.
    std::vector<CacheItem> pending = std::move(_pending);
    _pending.clear();
    try {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            CacheItem item = *it;
            const fs::path stored = _storageFolder / item.path;
            CachePaths::moveReplacing(tmpFolder() / item.path, stored);
            item.cachedPath = CachePaths::fileAddress(stored);
            item.size = static_cast<std::int32_t>(std::min<std::uintmax_t>(fs::file_size(stored), INT32_MAX));
            if (_catalog)
                _catalog->updateCacheItem(item);
        }
    } catch (const fs::filesystem_error& e) {
        fail({e.path1().generic_string()});
        return;
    }
    _downloader.reset(); // the handler of its completion: it checks that it is gone
    std::error_code ec;
    fs::remove_all(tmpFolder(), ec);
    if (auto done = std::move(_completion))
        done();
}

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
        if (_catalog)
            _catalog->removeCacheItem(item);
    }
}

} // namespace tindrel::core
