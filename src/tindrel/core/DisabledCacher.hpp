#pragma once
#include "tindrel/core/ICacher.hpp"

namespace tindrel::core {

/// The cacher that downloads nothing: every item is pointed at its remote address.
class DisabledCacher : public ICacher {
public:
    void clear() override {}
    /// Sets each item's cached path to its base URL followed by its path and stores it; the
    /// completion runs before this returns.
    void cache(const std::vector<CacheItem>& items, Completion completion = {}, ErrorCallback error = {},
               ProgressCallback progress = {}) override;
    /// Removes the items from the catalog; no file is touched.
    void uncache(const std::vector<CacheItem>& items) override;
    void setCatalog(std::shared_ptr<CacheCatalog> catalog) override { _catalog = std::move(catalog); }

private:
    std::shared_ptr<CacheCatalog> _catalog;
};

} // namespace tindrel::core
