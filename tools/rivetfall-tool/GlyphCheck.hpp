#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tools {

/// One finding of the glyph check, in the content check's terms.
struct GlyphProblem {
    std::string file;
    std::string path;
    std::string what;
};

/// The content check's glyph check: every character of every text in the text files
/// (data/en-us.json and data/robotNames.json, read as they are when the check runs) must have
/// a glyph in every bitmap font that the font file (data/fontData.json) lists, since any text
/// may be shown in any of the game's fonts. `fileData` gives a data file's JSON (none when it
/// is missing), `fontText` a font description's XML (none when it is missing or unreadable,
/// which the content check reports on its own). A character that a font lacks is one problem,
/// reported at the first text that uses it; control characters (line breaks) need no glyph.
std::vector<GlyphProblem> checkGlyphs(
    const std::function<const platform::runtime::Value*(const std::string&)>& fileData,
    const std::function<std::optional<std::string>(const std::string&)>& fontText);

} // namespace tools
