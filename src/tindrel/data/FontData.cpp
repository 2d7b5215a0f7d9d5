/*
 * Walks the font record during construction, registering character mappings and size ranges with
 * TextField and collecting the files to load in _assetPaths. The constructor works out which shape
 * each font entry has, and readSizeMapping() then checks and registers one range at a time.
 */
#include "tindrel/data/FontData.hpp"

#include <memory>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/CharacterMapping.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace tindrel::data {

using platform::runtime::Value;
using ui::layout::LayoutUtil;
using ui::widget::TextField;

FontData::FontData(std::string key, Value data) : StaticData(std::move(key), std::move(data))
{
    // The parameter has been moved into the base, so the body reads the stored value through
    // this->data().
    if (!this->data().isMap())
        return;
    for (const auto& [fontName, entry] : this->data().asMap()) {
        if (entry.isMap() && entry.has("charMapping"))
            TextField::mapCharacterMapping(fontName, std::make_shared<ui::widget::CharacterMapping>(
                                                         entry.get("charMapping"), entry.get("capsOnly").toBool()));
        // A list entry is itself the collection of ranges; in an object, a non-null "sizeMappings"
        // takes its place.
        Value mappings = entry;
        if (entry.isMap() && entry.has("sizeMappings") && !entry.get("sizeMappings").isNull())
            mappings = entry.get("sizeMappings");
        if (mappings.isList()) {
            for (const Value& mapping : mappings.asList())
                readSizeMapping(fontName, mapping);
        } else if (mappings.isMap()) {
            for (const auto& member : mappings.asMap())
                readSizeMapping(fontName, member.second);
        }
    }
}

void FontData::readSizeMapping(const std::string& fontName, const Value& mapping)
{
    // The members are checked before anything is registered, so an incomplete range leaves no
    // trace of its own. A range that is not a map fails on "name".
    for (const char* member : {"name", "min", "max", "textureAsset", "fntFile"}) {
        if (!mapping.isMap() || !mapping.has(member)) {
            const std::string name = member;
            throw platform::runtime::DataError(MISSING_ARGUMENT + "\"" + name + "\"" + (name == "min" ? "\"" : ""));
        }
    }
    TextField::mapBitmapFontSize(fontName, mapping.get("name").toString(), LayoutUtil::getIntValue(mapping, "min"),
                                 LayoutUtil::getIntValue(mapping, "max"));
    _assetPaths.push_back(mapping.get("fntFile").toString());
    const std::string textureAsset = mapping.get("textureAsset").toString();
    // The text before a colon is the page, and without a colon the whole text is.
    // "fonts/a.png:big" lists fonts/a.png and fonts/a.xml, "fonts/a.png" lists only the image, and
    // "big" has no dot, so it lists neither.
    const auto colon = textureAsset.find(':');
    const std::string textureFile = textureAsset.substr(0, colon);
    if (textureFile.find('.') == std::string::npos)
        return;
    _assetPaths.push_back(textureFile);
    if (colon != std::string::npos)
        _assetPaths.push_back(textureFile.substr(0, textureFile.find('.')) + ".xml");
}

} // namespace tindrel::data
