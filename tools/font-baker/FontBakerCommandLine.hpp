#pragma once
#include <string>
#include <vector>

#include "app/ProgramCommandLine.hpp"

namespace tools {

/// The font baker's flags.
struct FontBakerCommandLine {
    static constexpr int MAX_PIXEL_SIZE = 512;
    static constexpr int MAX_OUTLINE = 16;

    std::string ttf;
    /// The face name the font descriptions carry; "{size}" in it becomes each bake's pixel size.
    std::string face;
    /// The pixel sizes to bake, each from 1 to MAX_PIXEL_SIZE.
    std::vector<int> sizes;
    /// "ascii", "latin1", "text" (Latin-1 with the typographic punctuation of U+2010 to U+2027
    /// and U+2122), or the characters themselves (UTF-8).
    std::string chars = "ascii";
    /// JSON files whose every text's characters are baked too.
    std::vector<std::string> texts;
    /// The width in pixels of the ink outline around each glyph; 0 for none.
    int outline = 0;
    /// The start of the file names: <stem>_<size>.png and .fnt.
    std::string stem;
    std::string out;

    /// The parser that fills `into`, which must outlive it. A --sizes value that is not a list
    /// of whole pixel sizes, or an --outline that is not a whole number up to MAX_OUTLINE, is
    /// refused as bad usage.
    static app::ProgramCommandLine parser(FontBakerCommandLine& into);
};

} // namespace tools
