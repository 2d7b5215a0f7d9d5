/*
 * Works out an entry's name, URL and extension once, at construction, from a path or a static-data
 * location. Name and URL both go through the same path cleaning, but only the URL gets its blanks
 * decoded and the base URL put before it. The settings may be absent, in which case the URL stays
 * without a prefix.
 */
#include "tindrel/core/Asset.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"

namespace tindrel::core {

namespace {

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as it would match without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string Asset::valueClassName(const platform::runtime::Value& value)
{
    using Type = platform::runtime::Value::Type;
    switch (value.type()) {
    case Type::Null: return "null";
    case Type::Bool: return "Boolean";
    case Type::Int: return "int";
    case Type::Number: return "Number";
    case Type::String: return "String";
    case Type::List: return "Array";
    case Type::Map: return "Object";
    // A value of object type can still hold a null reference, which is named like a plain null.
    case Type::Object: return value.asObjectRef() ? value.asObjectRef()->qualifiedClassName() : "null";
    }
    return "Object";
}

Asset::Asset(AssetData assetData) : _assetData(std::move(assetData))
{
    std::string source;
    std::string url;
    if (const auto* path = std::get_if<std::string>(&_assetData)) {
        source = *path;
        url = replaceAll(*path, "%20", " ");
    } else {
        source = std::get<data::StaticDataLocation>(_assetData).location;
        url = source;
    }
    _name = AssetManager::getCleanedAssetPath(source);
    url = AssetManager::getCleanedAssetPath(url);
    if (!isExternalPath(url))
        if (const TindrelProperties* properties = Engine::properties())
            url = properties->assetBaseUrl + url;
    _path = url;
    // Taken from the finished URL; a later setPath leaves it unchanged.
    _extension = extensionOf(url);
}

Asset::Asset(const platform::runtime::Value& value)
    : Asset([&]() -> AssetData {
          // This runs before the delegated constructor, so a value that is not a text throws
          // before any member is built.
          if (!value.isString())
              throw platform::runtime::Error("Cannot extract names for objects of type '" + valueClassName(value) + "'");
          return value.asString();
      }())
{
}

std::string Asset::extensionOf(const std::string& url)
{
    for (std::size_t dot = url.find('.'); dot != std::string::npos; dot = url.find('.', dot + 1)) {
        std::size_t end = dot + 1;
        while (end < url.size() && isWordCharacter(url[end]))
            ++end;
        // At least one word character must follow the dot. In "v1.2/hero.png?x=1" the run "2"
        // stops at "/", so the search goes on to the next dot and finds "png" before the "?".
        if (end > dot + 1 && (end == url.size() || url[end] == '?')) {
            std::string extension = url.substr(dot + 1, end - dot - 1);
            const TindrelProperties* properties = Engine::properties();
            if (extension == "atf" && properties && properties->disableATFTextures)
                return "png";
            return extension;
        }
    }
    return "";
}

bool Asset::isExternalPath(const std::string& path)
{
    return path.starts_with("http") || path.starts_with("www") || path.starts_with("//");
}

} // namespace tindrel::core
