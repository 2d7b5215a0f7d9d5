/*
 * Turns an XML description into a map from name to region, frame and ready-made sub-texture, which
 * the getters read. Parsing feeds each element through addRegion, the same way regions added by
 * hand go in, and the map treats names that differ in case as different. Disposing releases only
 * the shared texture; the entries stay and can still be looked up.
 */
#include "platform/display/TextureAtlas.hpp"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include "platform/display/SubTexture.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

std::string lowerCase(std::string s)
{
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : _texture(std::move(texture))
{
    if (!_texture)
        throw runtime::Error("A texture atlas needs a texture");
}

// Delegates first, so the null check has passed before the texture's scale is read below.
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml) : TextureAtlas(std::move(texture))
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed)
        throw runtime::DataError(std::string("Invalid texture atlas XML: ") + parsed.description());
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "TextureAtlas")
        throw runtime::DataError("Invalid texture atlas XML: root element is " + std::string(root.name()));
    _imagePath = root.attribute("imagePath").as_string();
    const double scale = _texture->scale();
    for (const pugi::xml_node sub : root.children("SubTexture")) {
        const std::string name = sub.attribute("name").as_string();
        // The description gives pixels and the entries hold points: x 64 at scale 2 becomes 32.
        const Rectangle region{sub.attribute("x").as_double() / scale, sub.attribute("y").as_double() / scale,
                               sub.attribute("width").as_double() / scale, sub.attribute("height").as_double() / scale};
        std::optional<Rectangle> frame;
        const double frameWidth = sub.attribute("frameWidth").as_double();
        const double frameHeight = sub.attribute("frameHeight").as_double();
        // Absent attributes read as 0, so an element without both frame sizes counts as untrimmed.
        if (frameWidth > 0 && frameHeight > 0)
            frame = Rectangle{sub.attribute("frameX").as_double() / scale, sub.attribute("frameY").as_double() / scale,
                              frameWidth / scale, frameHeight / scale};
        // A repeated name replaces the earlier entry, so the last element wins.
        addRegion(name, region, frame);
    }
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const
{
    const auto it = _entries.find(name);
    return it == _entries.end() ? nullptr : it->second.texture;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const
{
    // Sorting the pairs compares the lower-cased names first, so "hero_1" comes before "Hero_2",
    // which byte order would reverse. Digits are compared as characters: "hero_10" comes before
    // "hero_2", so numbered frames need leading zeros.
    std::vector<std::pair<std::string, std::string>> keyed; // lower-cased, as written
    // The prefix itself is matched with regard to case.
    for (const auto& [name, entry] : _entries)
        if (name.starts_with(prefix))
            keyed.emplace_back(lowerCase(name), name);
    std::ranges::sort(keyed); // names equal but for case fall back to their own order
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& k : keyed)
        names.push_back(std::move(k.second));
    return names;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (const std::string& name : getNames(prefix))
        textures.push_back(getTexture(name));
    return textures;
}

std::optional<Rectangle> TextureAtlas::getRegion(const std::string& name) const
{
    const auto it = _entries.find(name);
    if (it == _entries.end())
        return std::nullopt;
    return it->second.region;
}

std::optional<Rectangle> TextureAtlas::getFrame(const std::string& name) const
{
    const auto it = _entries.find(name);
    if (it == _entries.end())
        return std::nullopt;
    // None also for a known but untrimmed region, so this cannot tell whether the name exists.
    return it->second.frame;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame)
{
    // Sub-textures handed out before keep the old region; only later lookups see the new one.
    _entries[name] = Entry{region, frame, std::make_shared<SubTexture>(_texture, region, frame)};
}

void TextureAtlas::removeRegion(const std::string& name)
{
    _entries.erase(name);
}

void TextureAtlas::dispose()
{
    _texture->dispose();
}

} // namespace platform::display
