/*
 * Builds an ordered list of shared entries from mixed arguments. The push and unshift templates
 * send each argument to the overload for its type, and the array overloads hand their elements on
 * to the single-value ones. Whatever cannot be taken is logged and skipped, so the other arguments
 * of the same call still go in. The loaded flags that hasAssetsToLoad reads belong to the entries,
 * not to the bundle.
 */
#include "tindrel/core/AssetBundle.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

using platform::runtime::Value;
using utils::Debugger;

namespace {

const std::string STATIC_DATA_LOCATION_CLASS = "com.quorvane.tindrel.data::StaticDataLocation";

std::shared_ptr<Asset> binaryEntry(const data::StaticDataLocation& location)
{
    auto asset = std::make_shared<Asset>(Asset::AssetData(location));
    // The loader type is set here because constructing an Asset leaves it empty.
    asset->setType(AssetBundleItem::TYPE_BINARY);
    return asset;
}

} // namespace

void AssetBundle::splice(std::size_t, std::size_t)
{
    throw platform::runtime::Error("splice() is not supported by AssetBundle");
}

bool AssetBundle::hasAssetsToLoad() const
{
    // An empty bundle has nothing to load and gives false.
    return std::ranges::any_of(_assets, [](const auto& asset) { return !asset->isLoaded; });
}

void AssetBundle::refuse(const std::string& className) const
{
    // The list is left as it was, so the length that push or unshift returns may grow by less than
    // the number of values given.
    Debugger::logWarning(this, "Ignoring unsupported asset type: " + className);
}

void AssetBundle::pushOne(const std::string& path)
{
    // Naming AssetData outright selects the constructor for paths and locations over the one for
    // dynamic values.
    _assets.push_back(std::make_shared<Asset>(Asset::AssetData(path)));
}

void AssetBundle::pushOne(const data::StaticDataLocation& location)
{
    _assets.push_back(binaryEntry(location));
}

void AssetBundle::pushOne(const AssetBundleItem& item)
{
    // The entry comes from the item, so no loader type is set on this route.
    _assets.push_back(item.getAsset());
}

void AssetBundle::pushOne(const Elements& elements)
{
    // The last branch can only be a bundle item, the one remaining alternative of Element, hence
    // the fixed class name in the warning.
    for (const Element& element : elements) {
        if (const auto* path = std::get_if<std::string>(&element))
            pushOne(*path);
        else if (const auto* location = std::get_if<data::StaticDataLocation>(&element))
            pushOne(*location);
        else
            refuse(AssetBundleItem::QUALIFIED_CLASS_NAME);
    }
}

void AssetBundle::pushOne(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        pushOne(path);
}

void AssetBundle::pushOne(const Value& value)
{
    if (value.isString()) {
        pushOne(value.asString());
    } else if (value.isList()) {
        // Only one level is unpacked: a list inside the list is refused as "Array", and a null
        // element as "null".
        for (const Value& element : value.asList()) {
            if (element.isString())
                pushOne(element.asString());
            else
                refuse(Asset::valueClassName(element));
        }
    } else {
        refuse(Asset::valueClassName(value));
    }
}

void AssetBundle::unshiftOne(const std::string& path)
{
    // Only the shared pointers move along to make room; the entries themselves stay where they are
    // in memory.
    _assets.insert(_assets.begin(), std::make_shared<Asset>(Asset::AssetData(path)));
}

void AssetBundle::unshiftOne(const data::StaticDataLocation& location)
{
    // Static data is converted from its bytes, so it is fetched as bytes from the front too.
    _assets.insert(_assets.begin(), binaryEntry(location));
}

void AssetBundle::unshiftOne(const AssetBundleItem&)
{
    refuse(AssetBundleItem::QUALIFIED_CLASS_NAME);
}

void AssetBundle::unshiftOne(const Elements& elements)
{
    // Each element goes in ahead of the one before it, so unshifting "a" and "b" onto a bundle
    // holding "c" gives "b", "a", "c".
    for (const Element& element : elements) {
        if (const auto* path = std::get_if<std::string>(&element))
            unshiftOne(*path);
        else if (const auto* location = std::get_if<data::StaticDataLocation>(&element))
            unshiftOne(*location);
        else
            refuse(AssetBundleItem::QUALIFIED_CLASS_NAME);
    }
}

void AssetBundle::unshiftOne(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        unshiftOne(path);
}

void AssetBundle::unshiftOne(const Value& value)
{
    if (value.isString()) {
        unshiftOne(value.asString());
    } else if (value.isList()) {
        // The texts of a list end up reversed too, and a refused element leaves no gap between its
        // neighbours.
        for (const Value& element : value.asList()) {
            if (element.isString())
                unshiftOne(element.asString());
            else
                refuse(Asset::valueClassName(element));
        }
    } else {
        refuse(Asset::valueClassName(value));
    }
}

} // namespace tindrel::core
