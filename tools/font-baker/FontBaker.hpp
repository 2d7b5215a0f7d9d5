#pragma once
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"

namespace tools {

/// One bitmap font baked from a TTF file at one pixel size: its page image (white glyphs whose
/// alpha is FreeType's coverage, packed in rows in the order of the character list) and its
/// XML description in the form the bitmap-font reader takes (face and size, line height and
/// baseline, the page, each glyph's place, offsets and advance, and the pairs of the font's
/// kerning table). The same inputs give the same bytes.
struct BakedFont {
    platform::display::BitmapData page;
    std::string xml;
};

/// With an `outline` of N pixels each glyph is drawn white inside an ink (0xFF1E2230) outline N
/// pixels wide, for numbers that must read over any background; its box and offsets grow by
/// N on every side and its advance by N. Throws std::runtime_error with FreeType's reason when
/// the file is no font, or when the glyphs do not fit a page of 2048 pixels square.
BakedFont bakeFont(const std::string& ttfPath, const std::string& face, int pixelSize,
                   const std::u32string& characters, const std::string& pageFile, int outline = 0);

} // namespace tools
