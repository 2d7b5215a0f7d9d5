/*
 * Walks the text files' JSON once to gather the distinct characters, each with its first place of
 * use, then compares that one collection with the glyph ids of each font description. The files
 * come in through the two callbacks, and the findings go back as a list. They are grouped by font
 * in the order found, and run by ascending code point within a font, since the characters sit in a
 * sorted map.
 */
#include "GlyphCheck.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "platform/display/Utf8.hpp"

using platform::runtime::Value;

namespace tools {

namespace {

const char* const FONT_FILE = "data/fontData.json";
const char* const TEXT_FILES[] = {"data/en-us.json", "data/robotNames.json"};

/// Where a character is first used: the file and the key path of the text.
struct FirstUse {
    std::string file;
    std::string path;
};

// Builds the key path on the way down: the second entry of a list under "a" gets "a[1]". An entry
// already in the map stays, so the order of calls decides which use is reported.
void collectCharacters(const std::string& file, const std::string& path, const Value& v,
                       std::map<char32_t, FirstUse>& used)
{
    if (v.isString()) {
        for (const char32_t c : platform::display::Utf8::decode(v.asString()))
            if (c >= 0x20 && c != 0x7F)
                used.try_emplace(c, FirstUse{file, path});
    } else if (v.isMap()) {
        for (const auto& [key, member] : v.asMap())
            collectCharacters(file, path.empty() ? key : path + "." + key, member, used);
    } else if (v.isList()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            collectCharacters(file, path + "[" + std::to_string(i) + "]", v.at(i), used);
    }
}

/// The bitmap font descriptions the font file's size ranges name, in the order found.
void collectFonts(const Value& v, std::vector<std::string>& fonts)
{
    if (v.isMap()) {
        if (v.has("fntFile") && v.get("fntFile").isString()) {
            const std::string fnt = v.get("fntFile").asString();
            // Size ranges may share a description; listing it twice would report its missing
            // glyphs twice.
            if (std::find(fonts.begin(), fonts.end(), fnt) == fonts.end())
                fonts.push_back(fnt);
        }
        for (const auto& [key, member] : v.asMap())
            collectFonts(member, fonts);
    } else if (v.isList()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            collectFonts(v.at(i), fonts);
    }
}

std::set<char32_t> glyphsOf(const std::string& xml)
{
    // The blank required after "<char" keeps the "<chars" element out, and [^>]* keeps the match
    // inside one tag. The ids are read as decimal.
    static const std::regex glyph(R"re(<char\s[^>]*\bid="([0-9]+)")re");
    std::set<char32_t> ids;
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), glyph); m != std::sregex_iterator(); ++m)
        ids.insert(static_cast<char32_t>(std::stoul((*m)[1].str())));
    return ids;
}

std::string codePoint(char32_t c)
{
    // Two characters of prefix, at most eight hex digits and the terminator fit; 0xE9 gives
    // "U+00E9".
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

std::vector<GlyphProblem> checkGlyphs(const std::function<const Value*(const std::string&)>& fileData,
                                      const std::function<std::optional<std::string>(const std::string&)>& fontText)
{
    std::vector<GlyphProblem> problems;
    const Value* fontFile = fileData(FONT_FILE);
    if (!fontFile)
        return problems;
    std::map<char32_t, FirstUse> used;
    // This order makes a character used in both files count as the first file's.
    for (const char* file : TEXT_FILES)
        if (const Value* texts = fileData(file))
            collectCharacters(file, "", *texts, used);
    std::vector<std::string> fonts;
    collectFonts(*fontFile, fonts);
    for (const auto& fnt : fonts) {
        const auto xml = fontText(fnt);
        if (!xml)
            continue;
        const std::set<char32_t> glyphs = glyphsOf(*xml);
        for (const auto& [c, use] : used)
            if (!glyphs.count(c))
                problems.push_back({use.file, use.path,
                                    "the font [" + fnt + "] has no glyph for [" +
                                        platform::display::Utf8::encode(std::u32string(1, c)) + "] (" + codePoint(c) +
                                        ")"});
    }
    return problems;
}

} // namespace tools
