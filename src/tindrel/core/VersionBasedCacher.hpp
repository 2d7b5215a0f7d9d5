#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/BulkLoader.hpp"
#include "tindrel/core/ICacheCompare.hpp"
#include "tindrel/core/ICacher.hpp"

namespace tindrel::core {

/// The cacher that downloads every item whose stored copy is out of date, at most three at a
/// time, into ".cacheTmp/" of the cache folder, and moves them into the storage folder once all
/// have arrived, all of them or none. A failed download or move ends the run: the temporary folder is deleted, nothing is
/// moved, the catalog stays as it was and the cacher is idle again. Item paths that are absolute,
/// step up to a parent folder or lead out of the storage folder through a symbolic link standing
/// in it, and paths whose file is a symbolic link, are dropped. It owns its downloader; the URL
/// session must outlive it.
class VersionBasedCacher : public ICacher {
public:
    static inline const std::string TMP_DIR = ".cacheTmp/";
    static inline const std::string BUSY_ERROR =
        "This cacher is currently caching. Wait till its finished to start another caching.";
    static constexpr int MAX_CONNECTIONS = 3;

    VersionBasedCacher(std::shared_ptr<ICacheCompare> compare, std::filesystem::path storageFolder,
                       std::filesystem::path cacheFolder,
                       platform::runtime::UrlSession* session = platform::runtime::UrlSession::current());
    ~VersionBasedCacher() override;

    void clear() override;
    /// Throws Error with BUSY_ERROR while a run is going on.
    void cache(const std::vector<CacheItem>& items, Completion completion = {}, ErrorCallback error = {},
               ProgressCallback progress = {}) override;
    /// Deletes each item's stored copy (never a file outside the storage folder) and its entry.
    void uncache(const std::vector<CacheItem>& items) override;
    void setCatalog(std::shared_ptr<CacheCatalog> catalog) override { _catalog = std::move(catalog); }

    bool isLoading() const { return !_pending.empty(); }
    /// Per-download time-out in milliseconds.
    void setTimeoutMillis(long millis) { _timeoutMillis = millis; }
    const std::filesystem::path& storageFolder() const { return _storageFolder; }
    std::filesystem::path tmpFolder() const { return _cacheFolder / TMP_DIR; }

private:
    void onItemLoaded(platform::runtime::BulkItem& item);
    void onComplete();
    /// Moves every downloaded item into storage, or none of them (throws filesystem_error and
    /// leaves the stored copies as they were); gives the stored sizes in the items' order.
    std::vector<std::int32_t> storeAll(const std::vector<CacheItem>& items) const;
    void fail(std::vector<std::string> failed);

    std::shared_ptr<ICacheCompare> _compare;
    std::shared_ptr<CacheCatalog> _catalog;
    std::filesystem::path _storageFolder;
    std::filesystem::path _cacheFolder;
    platform::runtime::UrlSession* _session; // not owned
    std::optional<long> _timeoutMillis;
    std::unique_ptr<platform::runtime::BulkLoader> _downloader;
    std::vector<CacheItem> _pending;
    Completion _completion;
    ErrorCallback _error;
    ProgressCallback _progress;
};

} // namespace tindrel::core
