#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/core/CacheCatalog.hpp"
#include "tindrel/core/ICacher.hpp"

namespace tindrel::core {

/// Owns the asset cache's catalog and shares it with the cacher; tells the asset manager where
/// a cached copy of an asset is. This base keeps its catalog in memory for one run.
class AssetCacheManager {
public:
    /// Uses the given cacher, else the engine setting assetCacher, else a DisabledCacher.
    explicit AssetCacheManager(std::shared_ptr<ICacher> cacher = nullptr);
    /// Abandons a running update: its completion would save through this manager.
    virtual ~AssetCacheManager();
    AssetCacheManager(const AssetCacheManager&) = delete;
    AssetCacheManager& operator=(const AssetCacheManager&) = delete;

    /// Runs the cacher on the items; on completion calls the caller's completion, then saves the catalog.
    void updateCacheItems(const std::vector<CacheItem>& items, ICacher::Completion completion = {},
                          ICacher::ErrorCallback error = {}, ICacher::ProgressCallback progress = {});
    /// Removes every item through the cacher, then saves the catalog.
    void clearCache();
    std::optional<std::string> getAssetPathByName(const std::string& name) const;

    const std::shared_ptr<CacheCatalog>& catalog() const { return _catalog; }
    const std::shared_ptr<ICacher>& cacher() const { return _cacher; }

protected:
    virtual std::shared_ptr<CacheCatalog> loadCatalog();
    virtual void saveCatalog(const CacheCatalog& catalog);
    /// Replaces the catalog, also in the cacher; a derived manager's constructor loads its own with this.
    void useCatalog(std::shared_ptr<CacheCatalog> catalog);

    std::shared_ptr<CacheCatalog> _catalog;
    std::shared_ptr<ICacher> _cacher;
};

} // namespace tindrel::core
