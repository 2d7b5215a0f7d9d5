// The game's built bitmap fonts as the art direction has them: one family on the type scale,
// in regular, bold and bold with an ink outline, with the typographic characters texts use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/display/PngCodec.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path CONTENT = RIVETFALL_CONTENT_DIR;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

json fontFile()
{
    std::ifstream in(fs::path(RIVETFALL_SOURCE_CONTENT_DIR) / "data/fontData.json");
    return json::parse(in);
}

int attribute(const std::string& element, const std::string& name)
{
    const std::regex value("\\b" + name + "=\"(-?[0-9]+)\"");
    std::smatch m;
    return std::regex_search(element, m, value) ? std::stoi(m[1].str()) : -1;
}

/// The <char .../> element of a character in a font description, or "".
std::string glyph(const std::string& xml, char32_t c)
{
    const std::regex element("<char id=\"" + std::to_string(static_cast<unsigned>(c)) + "\"[^>]*/>");
    std::smatch m;
    return std::regex_search(xml, m, element) ? m[0].str() : "";
}

} // namespace

TEST(TheBuiltFonts, AreOneFamilyWithEveryStepOfTheTypeScaleInRegularBoldAndOutlinedBold)
{
    const json families = fontFile().at("fontData");
    const std::map<std::string, std::set<int>> expected = {
        {"DejaVu Sans", {14, 18, 24, 32, 48, 64}},
        {"DejaVu Sans Bold", {14, 18, 24, 32, 48, 64}},
        {"DejaVu Sans Bold Outline", {18, 24, 32, 48, 64}}};
    ASSERT_EQ(families.size(), expected.size());
    for (const auto& [family, sizes] : expected) {
        ASSERT_TRUE(families.contains(family)) << family;
        std::set<int> baked;
        for (const auto& range : families.at(family)) {
            const std::string xml = readText(CONTENT / range.at("fntFile").get<std::string>());
            const int size = attribute(xml.substr(xml.find("<info")), "size");
            baked.insert(size);
            // Each bake serves the sizes around its own.
            EXPECT_LE(range.at("min").get<int>(), size) << range;
            EXPECT_GE(range.at("max").get<int>(), size) << range;
        }
        EXPECT_EQ(baked, sizes) << family;
    }
}

TEST(TheBuiltFonts, HoldTheTypographicQuotesDashesEllipsisAndMultiplicationSign)
{
    const char32_t characters[] = {U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2013', U'\u2014', U'\u2026',
                                   U'\u00D7', U'\u00E9', U'0', U'9'};
    for (const auto& [family, ranges] : fontFile().at("fontData").items())
        for (const auto& range : ranges) {
            const std::string fnt = range.at("fntFile").get<std::string>();
            const std::string xml = readText(CONTENT / fnt);
            for (const char32_t c : characters)
                EXPECT_FALSE(glyph(xml, c).empty()) << fnt << " lacks U+" << std::hex << static_cast<unsigned>(c);
        }
}

TEST(TheBuiltFonts, DrawOutlinedDigitsWhiteInsideAnInkRing)
{
    // The "0" of the 48 px outlined bake: its edge is ink, the stroke inside it white, the
    // hole in its middle clear.
    const std::string xml = readText(CONTENT / "fonts/dejavu_sans_bold_outline_48.fnt");
    const std::string zero = glyph(xml, U'0');
    ASSERT_FALSE(zero.empty());
    const auto page = platform::display::PngCodec::readFile((CONTENT / "fonts/dejavu_sans_bold_outline_48.png").string());
    const int x = attribute(zero, "x"), y = attribute(zero, "y"), w = attribute(zero, "width"),
              h = attribute(zero, "height");
    const int row = y + h / 2;
    std::vector<std::uint32_t> across;
    for (int col = x; col < x + w; ++col)
        across.push_back(page.getPixel(col, row));
    auto opaque = [](std::uint32_t argb) { return (argb >> 24) == 0xFF; };
    auto rgb = [](std::uint32_t argb) { return argb & 0xFFFFFF; };
    // From the left: clear, then opaque ink, then opaque white, then ink again before the hole.
    std::size_t i = 0;
    while (i < across.size() && !opaque(across[i]))
        ++i;
    ASSERT_LT(i, across.size());
    EXPECT_EQ(rgb(across[i + 1]), 0x1E2230u);
    while (i < across.size() && rgb(across[i]) != 0xFFFFFF)
        ++i;
    ASSERT_LT(i, across.size()) << "no white fill";
    EXPECT_TRUE(opaque(across[i]));
    EXPECT_EQ(across[w / 2] >> 24, 0u) << "the hole of the 0 is clear";
}
