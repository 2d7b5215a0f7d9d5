#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/core/CacheItem.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace tindrel::core {

/// The asset cache's map from asset path to its cache item, at most one item per path.
class CacheCatalog : public data::serialization::ISerializable {
public:
    void clear() { _items.clear(); }
    /// The cached path of the item stored under exactly that path; none when there is no such
    /// item or it has not been cached.
    std::optional<std::string> getCachedPath(const std::string& name) const;
    const CacheItem* getCacheItem(const std::string& name) const;
    void updateCacheItem(const CacheItem& item) { _items.insert_or_assign(item.path, item); }
    void removeCacheItem(const CacheItem& item) { _items.erase(item.path); }
    std::vector<CacheItem> getAllItems() const;
    std::size_t size() const { return _items.size(); }

    /// An array with one object per item: "path", "baseUrl", "cachedPath", "size", "version".
    platform::runtime::Value serialize() const override;
    /// Empties the catalog and reads the array; a later entry under a path replaces an earlier
    /// one. Throws DataError on a value that is not such an array, keeping the entries read so far.
    void deserialize(const platform::runtime::Value& data) override;

private:
    std::map<std::string, CacheItem> _items;
};

} // namespace tindrel::core
