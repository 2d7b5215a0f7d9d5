#pragma once
#include <string>
#include <vector>

#include "app/ProgramCommandLine.hpp"

namespace tools {

/// The font baker's flags.
struct FontBakerCommandLine {
    static constexpr int MAX_PIXEL_SIZE = 512;

    std::string ttf;
    /// The face name the font descriptions carry.
    std::string face;
    /// The pixel sizes to bake, each from 1 to MAX_PIXEL_SIZE.
    std::vector<int> sizes;
    /// "ascii", "latin1", or the characters themselves (UTF-8).
    std::string chars = "ascii";
    /// The start of the file names: <stem>_<size>.png and .fnt.
    std::string stem;
    std::string out;

    /// The parser that fills `into`, which must outlive it. A --sizes value that is not a list
    /// of whole pixel sizes is refused as bad usage.
    static app::ProgramCommandLine parser(FontBakerCommandLine& into);
};

} // namespace tools
