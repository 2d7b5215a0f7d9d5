/*
 * Points catalog entries at their remote addresses instead of downloading; without a catalog,
 * caching just runs the completion.
 */
#include "tindrel/core/DisabledCacher.hpp"

#include "tindrel/core/CacheCatalog.hpp"

namespace tindrel::core {

void DisabledCacher::cache(const std::vector<CacheItem>& items, Completion completion, ErrorCallback, ProgressCallback)
{
    if (_catalog) {
        // Copied because the list is const and the path is set on the item.
        for (CacheItem item : items) {
            item.cachedPath = item.baseUrl + item.path;
            _catalog->updateCacheItem(item);
        }
    }
    if (completion)
        completion();
}

void DisabledCacher::uncache(const std::vector<CacheItem>& items)
{
    if (!_catalog)
        return;
    for (const CacheItem& item : items)
        _catalog->removeCacheItem(item);
}

} // namespace tindrel::core
