#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// One named layout of a layout file: the record {"layout": root item, "assetArray",
/// "layoutArray"} and the asset files and layouts to load before it can be built. The record
/// is shared with the static-data store and never changed; merged records belong to their caller.
class LayoutData : public StaticData {
public:
    /// Throws Error when the record has no "layout".
    LayoutData(std::string key, platform::runtime::Value record);

    /// The stored record of that name (the store's error when it has none); merged with the
    /// overriding item when one is given.
    static std::shared_ptr<LayoutData> getLayoutData(const std::string& name,
                                                     const platform::runtime::Value& overridingItem = {});

    static platform::runtime::Value duplicateObject(const platform::runtime::Value& object) { return object.clone(); }
    static platform::runtime::Value duplicateArray(const platform::runtime::Value& list) { return list.clone(); }

    /// The root item.
    platform::runtime::Value rawData() const { return data().get("layout"); }
    std::string style() const;
    double x() const;
    double y() const;
    double width() const;
    double height() const;

    const std::vector<std::string>& preloadAssets() const { return _preloadAssets; }
    const std::vector<std::string>& getAssetPaths() const { return _preloadAssets; }
    const std::vector<std::string>& preloadLayouts() const { return _preloadLayouts; }
    /// The sub-layouts after adding the base chain and the record's "layoutArray".
    const std::vector<std::string>& getSubLayouts();

    /// A new record of the same key: {"layout": rawData merged with the item}.
    std::shared_ptr<LayoutData> newLayoutWithOverride(const platform::runtime::Value& overridingItem) const;

    static platform::runtime::Value addObjectsTogether(const platform::runtime::Value& base,
                                                       const platform::runtime::Value& override);
    static platform::runtime::Value addItemArraysTogether(const platform::runtime::Value& baseItems,
                                                          const platform::runtime::Value& overrideItems);

    std::string qualifiedClassName() const override { return "com.quorvane.tindrel.data::LayoutData"; }

private:
    void walkItems(const platform::runtime::Value& items);
    void addAsset(const platform::runtime::Value& path);
    void addLayout(const platform::runtime::Value& name);

    std::vector<std::string> _preloadAssets;
    std::vector<std::string> _preloadLayouts;
};

} // namespace tindrel::data
