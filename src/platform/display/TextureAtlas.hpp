#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Rectangle.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::display {

/// Many named images in one texture, described by an XML document:
///
///     <TextureAtlas imagePath="atlas.png">
///       <SubTexture name="hero_01" x="0" y="0" width="32" height="32"
///                   frameX="-2" frameY="-1" frameWidth="36" frameHeight="34"/>
///     </TextureAtlas>
///
/// Positions and sizes are pixels of the atlas image; the frame is optional (trimmed images).
/// The atlas owns its texture (dispose() disposes it); every sub-texture it hands out shares
/// that texture and is made once per name.
class TextureAtlas : public runtime::Object {
public:
    /// Reads the description; throws DataError "Invalid texture atlas XML: <reason>" when it
    /// is no XML or its root element is not "TextureAtlas".
    TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml);
    /// An atlas without regions (add them with addRegion).
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    /// The root element's "imagePath": the atlas image's name beside the description.
    const std::string& imagePath() const { return _imagePath; }

    /// The sub-texture of that name, or null.
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    /// Every sub-texture whose name starts with the prefix, ordered by name without regard
    /// to case (frame animations rely on that order).
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    /// The names getTextures would give, in the same order.
    std::vector<std::string> getNames(const std::string& prefix = "") const;

    /// Region and frame in points of the atlas texture.
    std::optional<Rectangle> getRegion(const std::string& name) const;
    std::optional<Rectangle> getFrame(const std::string& name) const;
    /// Adds or replaces a region (in points).
    void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt);
    void removeRegion(const std::string& name);

    void dispose();

private:
    struct Entry {
        Rectangle region;
        std::optional<Rectangle> frame;
        std::shared_ptr<Texture> texture;
    };

    std::shared_ptr<Texture> _texture;
    std::string _imagePath;
    std::map<std::string, Entry> _entries;
};

} // namespace platform::display
