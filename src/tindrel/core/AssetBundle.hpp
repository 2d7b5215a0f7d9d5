#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/core/Asset.hpp"
#include "tindrel/core/AssetBundleItem.hpp"
#include "tindrel/data/StaticDataLocation.hpp"

namespace tindrel::core {

/// The description of one load: an ordered list of entries, each made from a path, a
/// static-data location or a bundle item as it is added. A value the bundle cannot take is
/// skipped with the warning "Ignoring unsupported asset type: " and its class name. The bundle
/// shares its entries with the loader that fetches them.
class AssetBundle {
public:
    /// What an array handed to push or unshift may hold; bundle items are refused inside arrays.
    using Element = std::variant<std::string, data::StaticDataLocation, AssetBundleItem>;
    using Elements = std::vector<Element>;

    AssetBundle() = default;
    template <class... Values>
        requires(sizeof...(Values) > 0 && (!std::is_same_v<std::remove_cvref_t<Values>, AssetBundle> && ...))
    explicit AssetBundle(Values&&... values)
    {
        push(std::forward<Values>(values)...);
    }

    /// Adds each value at the end: a path, a static-data location (fetched as "binary"), a bundle
    /// item, or an array of paths and locations, or a dynamic value holding a text or a list of
    /// texts. Gives the new length.
    template <class... Values>
    std::size_t push(Values&&... values)
    {
        (pushOne(std::forward<Values>(values)), ...);
        return _assets.size();
    }
    /// Puts each accepted value at the front on its own, so that values given together end up
    /// in reverse order ahead of the earlier entries. Takes paths and static-data locations,
    /// alone or in an array (entries without a loader type); refuses bundle items. Gives the new
    /// length.
    template <class... Values>
    std::size_t unshift(Values&&... values)
    {
        (unshiftOne(std::forward<Values>(values)), ...);
        return _assets.size();
    }
    /// Always throws Error "splice() is not supported by AssetBundle".
    [[noreturn]] void splice(std::size_t start = 0, std::size_t deleteCount = 0);

    /// Whether some entry is not loaded.
    bool hasAssetsToLoad() const;

    std::size_t size() const { return _assets.size(); }
    bool empty() const { return _assets.empty(); }
    const std::shared_ptr<Asset>& operator[](std::size_t index) const { return _assets[index]; }
    auto begin() const { return _assets.begin(); }
    auto end() const { return _assets.end(); }
    void clear() { _assets.clear(); }

private:
    void pushOne(const std::string& path);
    void pushOne(const char* path) { pushOne(std::string(path)); }
    void pushOne(const data::StaticDataLocation& location);
    void pushOne(const AssetBundleItem& item);
    void pushOne(const Elements& elements);
    void pushOne(const std::vector<std::string>& paths);
    void pushOne(const platform::runtime::Value& value);

    void unshiftOne(const std::string& path);
    void unshiftOne(const char* path) { unshiftOne(std::string(path)); }
    void unshiftOne(const data::StaticDataLocation& location);
    void unshiftOne(const AssetBundleItem& item);
    void unshiftOne(const Elements& elements);
    void unshiftOne(const std::vector<std::string>& paths);
    void unshiftOne(const platform::runtime::Value& value);

    void refuse(const std::string& className) const;

    std::vector<std::shared_ptr<Asset>> _assets;
};

} // namespace tindrel::core
