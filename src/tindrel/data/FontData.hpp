#pragma once
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// A record of the font file ("data/fontData.json"): font name to the font's size ranges and
/// character mapping. Building it registers each range with TextField::mapBitmapFontSize and
/// each mapping with TextField::mapCharacterMapping, and lists the files each range's bitmap
/// font needs, for the loading screen to load: the description, the page image when it names a
/// file, and the atlas description when the page is a sprite of an atlas.
///
/// A font entry is a list of ranges, or an object with "sizeMappings" (a list or an object of
/// ranges), an optional "charMapping" (one character to its replacement) and "capsOnly"; an
/// object without "sizeMappings" is itself a collection of ranges. Each range needs "name",
/// "min", "max", "textureAsset" and "fntFile".
class FontData : public StaticData {
public:
    static inline const std::string MISSING_ARGUMENT = "FontData mapping requires argument ";

    /// Throws runtime::DataError "FontData mapping requires argument \"<member>\"" (with one more
    /// double quotation mark for "min") at the first incomplete range; ranges registered before it
    /// stay registered.
    FontData(std::string key, platform::runtime::Value data);

    /// The files to load, in the order found, duplicates kept.
    std::vector<std::string>& getAllFontAssetPaths() { return _assetPaths; }

private:
    void readSizeMapping(const std::string& fontName, const platform::runtime::Value& mapping);

    std::vector<std::string> _assetPaths;
};

} // namespace tindrel::data
