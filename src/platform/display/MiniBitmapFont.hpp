#pragma once
#include <memory>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "platform/display/BitmapFont.hpp"

namespace platform::display {

/// The framework's small built-in bitmap font, "mini": 3 by 5 pixel capitals, digits and
/// punctuation (lower-case letters draw as capitals), 5 points high with a line every 6
/// points. It serves the statistics display and any text field that names it. The glyph
/// image is drawn by code; whoever makes the font supplies the texture made from bitmap().
class MiniBitmapFont {
public:
    static BitmapData bitmap();
    static std::string xml();
    /// A font of the description with that texture (made from bitmap()).
    static std::shared_ptr<BitmapFont> create(std::shared_ptr<Texture> texture);
};

} // namespace platform::display
