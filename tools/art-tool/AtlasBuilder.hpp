#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace arttool {

/// A picture in straight (not premultiplied) RGBA bytes, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// One sprite placed on an atlas page: where it sits and, when trimmed, where its drawn area
/// lay in its untrimmed frame.
struct PlacedSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};

/// An atlas made from one art source: the sprites it lists drawn with cairo (antialiased),
/// trimmed of their transparent margins when the source asks, packed with padding onto the
/// smallest power-of-two page that holds them, and described as "TextureAtlas" XML. The same
/// source always gives the same bytes.
class AtlasBuilder {
public:
    /// Throws std::runtime_error with the sprite's name for a sprite without a positive size
    /// or with an unknown drawing, and "atlas does not fit in " and the largest page size.
    explicit AtlasBuilder(const nlohmann::json& source);

    const Picture& page() const { return _page; }
    const std::vector<PlacedSprite>& sprites() const { return _sprites; }
    /// The description, its image named `imagePath` (the page's file name beside it).
    std::string xml(const std::string& imagePath) const;
    /// Every sprite in a grid of labelled cells on a checkerboard, for people to look at.
    Picture contactSheet(const std::string& title) const;

    /// Each sprite drawn alone at its own size, untrimmed, in source order.
    static std::vector<std::pair<std::string, Picture>> drawEach(const nlohmann::json& source);

    /// Writes a PNG; throws std::runtime_error "cannot write " and the path on failure.
    static void writePng(const Picture& picture, const std::string& path);

private:
    Picture _page;
    std::vector<PlacedSprite> _sprites;
    std::vector<Picture> _pictures; // per sprite, trimmed, in _sprites order
};

} // namespace arttool
