#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/core/CacheItem.hpp"

namespace tindrel::core {

class CacheCatalog;

/// Brings cache items up to date and removes them again, on the catalog it is given (shared
/// with the cache manager, which saves it).
class ICacher {
public:
    using Completion = std::function<void()>;
    /// Called with the addresses of the failed downloads.
    using ErrorCallback = std::function<void(const std::vector<std::string>& failed)>;
    using ProgressCallback = std::function<void(double fraction)>;

    virtual ~ICacher() = default;
    virtual void clear() = 0;
    virtual void cache(const std::vector<CacheItem>& items, Completion completion = {}, ErrorCallback error = {},
                       ProgressCallback progress = {}) = 0;
    virtual void uncache(const std::vector<CacheItem>& items) = 0;
    virtual void setCatalog(std::shared_ptr<CacheCatalog> catalog) = 0;
};

} // namespace tindrel::core
