/*
 * Collects the asset files and layout names a layout depends on, and merges a layout with an
 * overriding item. The constructor walks the item tree and fills both preload lists through
 * addAsset and addLayout, which keep first-seen order without duplicates. getSubLayouts later
 * extends the layout list with the base chain, looking the other records up in the static-data
 * store, so those records must be filed before it is called.
 */
#include "tindrel/data/LayoutData.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/LayoutOverrideMerge.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::data {

using platform::runtime::Value;

namespace {
// Null and the empty string both count as "not given"; other values pass, even false or 0.
bool usable(const Value& v)
{
    return !v.isNull() && !(v.isString() && v.asString().empty());
}
} // namespace

LayoutData::LayoutData(std::string key, Value record) : StaticData(key, record)
{
    if (!record.has("layout"))
        throw platform::runtime::Error("Layout [" + key + "] has no layout.");
    const Value root = rawData();
    // Assets of nested items come first in the list, then the root's own asset, then the record's
    // "assetArray".
    walkItems(root.get("items"));
    if (usable(root.get("asset")))
        addAsset(root.get("asset"));
    const Value assets = record.get("assetArray");
    for (std::size_t i = 0; i < assets.size() && assets.isList(); ++i)
        addAsset(assets.at(i));
}

void LayoutData::walkItems(const Value& items)
{
    for (std::size_t i = 0; i < items.size() && items.isList(); ++i) {
        const Value item = items.at(i);
        // A usable "asset" hides the item's "assetArray"; the array is read only in its absence.
        // "layout" and "layoutArray" follow the same rule below.
        if (usable(item.get("asset"))) {
            addAsset(item.get("asset"));
        } else {
            const Value assets = item.get("assetArray");
            for (std::size_t j = 0; j < assets.size() && assets.isList(); ++j)
                addAsset(assets.at(j));
        }
        if (usable(item.get("layout"))) {
            addLayout(item.get("layout"));
        } else {
            const Value layouts = item.get("layoutArray");
            for (std::size_t j = 0; j < layouts.size() && layouts.isList(); ++j)
                addLayout(layouts.at(j));
        }
        // Depth first; an item whose "items" is not a list ends the descent, since the loop
        // condition fails at once.
        walkItems(item.get("items"));
    }
}

void LayoutData::addAsset(const Value& path)
{
    if (!usable(path))
        return;
    std::string file = path.toString();
    // Text after the first colon names something inside the file, and only the file is loaded:
    // "pack.swf:Hero" gives "pack.swf". A prefix without a dot, as in "group:Hero", is no file and
    // is skipped. A path without a colon is taken as it stands.
    if (const auto colon = file.find(':'); colon != std::string::npos) {
        file = file.substr(0, colon);
        if (file.find('.') == std::string::npos)
            return;
    }
    if (std::find(_preloadAssets.begin(), _preloadAssets.end(), file) == _preloadAssets.end())
        _preloadAssets.push_back(std::move(file));
}

void LayoutData::addLayout(const Value& name)
{
    if (!usable(name))
        return;
    const std::string n = name.toString();
    if (std::find(_preloadLayouts.begin(), _preloadLayouts.end(), n) == _preloadLayouts.end())
        _preloadLayouts.push_back(n);
}

const std::vector<std::string>& LayoutData::getSubLayouts()
{
    // The base chain is followed record by record; a chain that comes back to a layout still
    // being expanded would never end, so it fails naming the chain.
    static std::vector<std::string> expanding;
    if (std::find(expanding.begin(), expanding.end(), key()) != expanding.end()) {
        std::string chain;
        for (const auto& n : expanding)
            chain += n + " -> ";
        throw platform::runtime::Error("Cycle of layout references [" + chain + key() + "]");
    }
    // The guard takes the name off again on every way out, including an error from a lookup below,
    // so a failed expansion does not make later calls report a false cycle. If A is based on B and
    // B on A, the chain reads "A -> B -> A".
    expanding.push_back(key());
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{expanding};

    const Value base = rawData().get("layout");
    if (usable(base)) {
        // Only the base is followed further; layouts named by items are listed but not expanded.
        // Repeated calls add nothing twice, because addLayout checks the list that preloadLayouts
        // also returns.
        addLayout(base);
        const auto baseRecord = getLayoutData(base.toString());
        const std::vector<std::string> names = baseRecord->getSubLayouts();
        for (const auto& n : names)
            addLayout(n);
    }
    const Value layouts = data().get("layoutArray");
    for (std::size_t i = 0; i < layouts.size() && layouts.isList(); ++i)
        addLayout(layouts.at(i));
    return _preloadLayouts;
}

std::shared_ptr<LayoutData> LayoutData::getLayoutData(const std::string& name, const Value& overridingItem)
{
    // A missing name throws inside the store, so null here means a record was found under the
    // layout class but is not a LayoutData.
    auto record = StaticDataManager::instance().getStaticData<LayoutData>(name);
    if (!record)
        throw platform::runtime::Error("Static data [" + name + "] is not a layout.");
    if (overridingItem.isNull())
        return record;
    return record->newLayoutWithOverride(overridingItem);
}

std::shared_ptr<LayoutData> LayoutData::newLayoutWithOverride(const Value& overridingItem) const
{
    // The constructor runs again on the merged root, so the new record's preload lists include
    // what the overriding item brings in, while the stored record stays as it was.
    return std::make_shared<LayoutData>(key(), Value::map({{"layout", addObjectsTogether(rawData(), overridingItem)}}));
}

std::string LayoutData::style() const
{
    const Value v = rawData().get("style");
    return v.isNull() ? std::string() : v.toString();
}

double LayoutData::x() const
{
    return rawData().get("x").toNumber();
}

double LayoutData::y() const
{
    return rawData().get("y").toNumber();
}

double LayoutData::width() const
{
    return rawData().get("width").toNumber();
}

double LayoutData::height() const
{
    return rawData().get("height").toNumber();
}

Value LayoutData::addObjectsTogether(const Value& base, const Value& override)
{
    return LayoutOverrideMerge::addObjectsTogether(base, override);
}

Value LayoutData::addItemArraysTogether(const Value& baseItems, const Value& overrideItems)
{
    return LayoutOverrideMerge::addItemArraysTogether(baseItems, overrideItems);
}

} // namespace tindrel::data
