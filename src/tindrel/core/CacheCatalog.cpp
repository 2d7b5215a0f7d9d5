/*
 * Keeps cache items in a map ordered by path and converts them to and from a plain value for
 * storage. Both lookups match the path exactly, and reading back tolerates bad fields except a
 * missing path, which ends the read with an error.
 */
#include "tindrel/core/CacheCatalog.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/Error.hpp"

namespace tindrel::core {

using platform::runtime::DataError;
using platform::runtime::Value;

std::optional<std::string> CacheCatalog::getCachedPath(const std::string& name) const
{
    const auto it = _items.find(name);
    if (it == _items.end())
        return std::nullopt;
    return it->second.cachedPath;
}

// The pointer leads into the map: it survives changes to other items, but dangles once this item
// is removed or the catalog is cleared or deserialized.
const CacheItem* CacheCatalog::getCacheItem(const std::string& name) const
{
    const auto it = _items.find(name);
    return it == _items.end() ? nullptr : &it->second;
}

std::vector<CacheItem> CacheCatalog::getAllItems() const
{
    std::vector<CacheItem> all;
    all.reserve(_items.size());
    for (const auto& [path, item] : _items)
        all.push_back(item);
    return all;
}

Value CacheCatalog::serialize() const
{
    Value list = Value::list();
    for (const auto& [path, item] : _items) {
        // An item not yet cached writes a null cachedPath, which deserialize reads back as none
        // because it is not a string.
        list.push(Value::map({{"path", item.path},
                              {"baseUrl", item.baseUrl},
                              {"cachedPath", item.cachedPath ? Value(*item.cachedPath) : Value()},
                              {"size", item.size},
                              {"version", item.version}}));
    }
    return list;
}

void CacheCatalog::deserialize(const Value& data)
{
    // Clearing comes before the check, so even a value that is not an array leaves the catalog
    // empty.
    _items.clear();
    if (!data.isList())
        throw DataError("The cache catalog is not an array");
    for (const Value& entry : data.asList()) {
        if (!entry.isMap() || !entry.get("path").isString())
            throw DataError("The cache catalog holds an entry without a path");
        const double size = entry.get("size").toNumber();
        // Casting a double outside the int32 range is undefined, hence the clamp: 12.9 gives 12,
        // -5 gives 0, 3e9 gives 2147483647, and NaN or infinity gives 0.
        const double clamped = std::isfinite(size) ? std::clamp(std::trunc(size), 0.0,
                                                                static_cast<double>(std::numeric_limits<std::int32_t>::max()))
                                                   : 0.0;
        const auto text = [&entry](const char* key) {
            const Value v = entry.get(key);
            return v.isString() ? v.asString() : std::string();
        };
        CacheItem item(text("path"), text("baseUrl"), static_cast<std::int32_t>(clamped), text("version"));
        if (const Value cached = entry.get("cachedPath"); cached.isString())
            item.cachedPath = cached.asString();
        _items.insert_or_assign(item.path, std::move(item));
    }
}

} // namespace tindrel::core
