#pragma once
#include <optional>
#include <string>
#include <variant>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/StaticDataLocation.hpp"

namespace tindrel::core {

class AssetLoader;

/// One entry of a load: what it was made from (a path or a static-data location), its asset
/// name, the URL it is fetched from, its loader type and its file kind. Entries are shared by
/// the bundle that holds them and the loader that fetches them.
class Asset {
public:
    using AssetData = std::variant<std::string, data::StaticDataLocation>;

    /// The name is the cleaned path; the URL the path with "%20" as blanks (for path strings),
    /// cleaned, behind the settings' assetBaseUrl unless external.
    explicit Asset(AssetData assetData);
    /// From a dynamic value: a text only; throws Error "Cannot extract names for objects of type
    /// '<type>'" for anything else.
    explicit Asset(const platform::runtime::Value& value);

    /// The file kind of a URL: the run of word characters after its leftmost "." that reaches
    /// the end or a "?"; empty when there is none. "atf" counts as "png" while the settings'
    /// disableATFTextures is on.
    static std::string extensionOf(const std::string& url);
    /// The class name that warnings and errors give for a dynamic value.
    static std::string valueClassName(const platform::runtime::Value& value);
    /// Whether a path is fetched as it stands: it begins with "http", "www" or "//".
    static bool isExternalPath(const std::string& path);

    const AssetData& assetData() const { return _assetData; }
    bool isStaticData() const { return std::holds_alternative<data::StaticDataLocation>(_assetData); }
    const data::StaticDataLocation* staticDataLocation() const
    {
        return std::get_if<data::StaticDataLocation>(&_assetData);
    }

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& path() const { return _path; }
    void setPath(std::string path) { _path = std::move(path); }
    const std::optional<std::string>& type() const { return _type; }
    void setType(std::optional<std::string> type) { _type = std::move(type); }
    const std::string& extension() const { return _extension; }
    bool isExternal() const { return isExternalPath(_path); }

    /// The other loader this entry is awaited from, or null (not owned).
    AssetLoader* currentAssetLoader = nullptr;
    bool isBeingLoadedElsewhere() const { return currentAssetLoader != nullptr; }
    bool isLoaded = false;

private:
    AssetData _assetData;
    std::string _name;
    std::string _path;
    std::optional<std::string> _type;
    std::string _extension;
};

} // namespace tindrel::core
