#include "platform/display/BitmapFont.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/MiniBitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/SubTexture.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::DataError;
using platform::runtime::Error;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Size 10, lines 14 apart, the baseline 12 below a line's top. A and V: 8 wide, advance 9;
// B: 8 wide at offset 1, advance 10; all capitals start 2 below the line's top; "a" is 6 wide
// at offset 1 and starts 7 below the top; "g" hangs lower; "AV" kerns by -2.
const char* kFontXml = R"(<font>
  <info face="Test" size="10"/>
  <common lineHeight="14" base="12"/>
  <pages><page id="0" file="test.png"/></pages>
  <chars count="6">
    <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="2" xadvance="9"/>
    <char id="66" x="8" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="10"/>
    <char id="86" x="16" y="0" width="8" height="10" xoffset="0" yoffset="2" xadvance="9"/>
    <char id="97" x="30" y="0" width="6" height="5" xoffset="1" yoffset="7" xadvance="8"/>
    <char id="103" x="24" y="0" width="6" height="12" xoffset="0" yoffset="4" xadvance="7"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/>
  </chars>
  <kernings count="1"><kerning first="65" second="86" amount="-2"/></kernings>
</font>)";

class BitmapFontTest : public testing::Test {
protected:
    BitmapFont font{std::make_shared<NullTexture>(64, 64), kFontXml};

    struct Glyph {
        int id;
        double x, y;
        bool operator==(const Glyph&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const Glyph& g)
    {
        return os << char(g.id) << "@(" << g.x << ", " << g.y << ")";
    }

    std::vector<Glyph> layout(double w, double h, const std::string& text, double size = BitmapFont::NATIVE_SIZE,
                              const std::string& hAlign = "left", const std::string& vAlign = "top",
                              bool autoScale = false, bool kerning = true, double leading = 0,
                              double kerningValue = 0, double monospacing = 0)
    {
        std::vector<Glyph> out;
        for (const auto& c : font.arrangeChars(w, h, text, size, hAlign, vAlign, autoScale, kerning, leading,
                                               kerningValue, monospacing))
            out.push_back({c.bitmapChar->charId(), c.x, c.y});
        return out;
    }
};

} // namespace

TEST_F(BitmapFontTest, ReadsTheDescriptionInPointsOfItsTexture)
{
    EXPECT_EQ(font.name(), "Test");
    EXPECT_DOUBLE_EQ(font.size(), 10);
    EXPECT_DOUBLE_EQ(font.lineHeight(), 14);
    EXPECT_DOUBLE_EQ(font.baseline(), 12);
    EXPECT_EQ(font.getCharIds(), (std::vector<int>{32, 65, 66, 86, 97, 103}));
    ASSERT_TRUE(font.getChar('V'));
    EXPECT_DOUBLE_EQ(font.getChar('V')->getKerning('A'), -2);
    EXPECT_DOUBLE_EQ(font.getChar('V')->getKerning('B'), 0);
    EXPECT_EQ(font.getChar('x'), nullptr);

    BitmapFont doubled(std::make_shared<NullTexture>(32, 32, 2), kFontXml);
    EXPECT_DOUBLE_EQ(doubled.size(), 5);
    EXPECT_DOUBLE_EQ(doubled.lineHeight(), 7);
    EXPECT_DOUBLE_EQ(doubled.getChar('B')->xAdvance(), 5);
    EXPECT_DOUBLE_EQ(doubled.getChar('B')->width(), 4);

    auto texture = std::make_shared<NullTexture>(8, 8);
    EXPECT_THAT([&] { BitmapFont(texture, "<font><info"); }, ThrowsMessage<DataError>(StartsWith("Invalid bitmap font XML: ")));
    EXPECT_THAT([&] { BitmapFont(texture, "<TextureAtlas/>"); },
                ThrowsMessage<DataError>(StrEq("Invalid bitmap font XML: root element is TextureAtlas")));
}

TEST_F(BitmapFontTest, KerningPairsKerningValueAndMonospacingMoveThePen)
{
    EXPECT_EQ(layout(100, 100, "AV"), (std::vector<Glyph>{{'A', 0, 2}, {'V', 7, 2}}));
    EXPECT_EQ(layout(100, 100, "AV", -1, "left", "top", false, false), (std::vector<Glyph>{{'A', 0, 2}, {'V', 9, 2}}));
    // Three points after every character.
    EXPECT_EQ(layout(100, 100, "AB", -1, "left", "top", false, true, 0, 3),
              (std::vector<Glyph>{{'A', 0, 2}, {'B', 13, 2}}));
    // 12-point cells, each glyph centred in its own; kerning pairs do not apply.
    EXPECT_EQ(layout(100, 100, "AVB", -1, "left", "top", false, true, 0, 3, 12),
              (std::vector<Glyph>{{'A', 1.5, 2}, {'V', 13.5, 2}, {'B', 26, 2}}));
    // Twice the size: everything scales, the kerning value stays in points.
    EXPECT_EQ(layout(100, 100, "AB", 20, "left", "top", false, true, 0, 3),
              (std::vector<Glyph>{{'A', 0, 4}, {'B', 23, 4}}));
    EXPECT_EQ(layout(100, 100, "AB", -2), layout(100, 100, "AB", 20));
}

TEST_F(BitmapFontTest, WrapsBeforeTheWordThatWouldCrossTheEdge)
{
    // "AB" spans 0..18, a space moves the pen to 24, the next "AB" would end at 42.
    EXPECT_EQ(layout(30, 100, "AB AB"), (std::vector<Glyph>{{'A', 0, 2}, {'B', 10, 2}, {'A', 0, 16}, {'B', 10, 16}}));
    EXPECT_EQ(layout(50, 100, "AB AB").size(), 4u);
    EXPECT_DOUBLE_EQ(layout(50, 100, "AB AB")[2].x, 24);
    // Explicit breaks, extra leading between lines.
    EXPECT_EQ(layout(100, 100, "A\nB", -1, "left", "top", false, true, 3),
              (std::vector<Glyph>{{'A', 0, 2}, {'B', 1, 19}}));
    // A word wider than the box breaks where it crosses.
    EXPECT_EQ(layout(20, 100, "ABAB"), (std::vector<Glyph>{{'A', 0, 2}, {'B', 10, 2}, {'A', 0, 16}, {'B', 10, 16}}));
    // Lines below the box are dropped; the first one stays even when it does not fit.
    EXPECT_EQ(layout(100, 20, "A\nA\nA").size(), 1u);
    EXPECT_EQ(layout(100, 5, "A").size(), 1u);
    // Missing characters are left out, an empty text gives nothing.
    EXPECT_EQ(layout(100, 100, "AxB"), (std::vector<Glyph>{{'A', 0, 2}, {'B', 10, 2}}));
    EXPECT_TRUE(layout(100, 100, "").empty());
}

TEST_F(BitmapFontTest, AutoScaleShrinksUntilNoWordBreaksAndEveryLineFits)
{
    // "ABAB" reaches 37 at size 10: only size 5 brings it within 20.
    const auto chars = font.arrangeChars(20, 20, "ABAB", 10, "left", "top", true);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_DOUBLE_EQ(chars[0].scale, 0.5);
    EXPECT_DOUBLE_EQ(chars[3].x, 14.5);
    EXPECT_DOUBLE_EQ(chars[3].y, 1);
    // Three lines in a 30-point box: 14 + 14 + 14 is too tall at size 10; size 7 fits (9.8 apart).
    const auto lines = font.arrangeChars(100, 30, "A\nA\nA", 10, "left", "top", true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].scale, 0.7);
    // Text that fits keeps its size.
    EXPECT_DOUBLE_EQ(font.arrangeChars(100, 100, "AB", 10, "left", "top", true)[0].scale, 1);
}

TEST_F(BitmapFontTest, AutoScaleOfAnyRequestedSizeEndsOnTheLargestWholeStepThatFits)
{
    // From 10.5 the sizes tried are 9.5, 8.5, ...: "ABAB" (37 at size 10) is 20.35 at 5.5 and
    // first fits 20 at 4.5.
    EXPECT_DOUBLE_EQ(font.arrangeChars(20, 20, "ABAB", 10.5, "left", "top", true)[0].scale, 0.45);
    // A million-point size and one so large that subtracting a point leaves it unchanged both
    // end, at the largest size that fits (5 for "ABAB" in 20 by 20).
    for (const double size : {1e6, 1e17, 1e300})
        EXPECT_DOUBLE_EQ(font.arrangeChars(20, 20, "ABAB", size, "left", "top", true)[0].scale, 0.5) << size;
    // Nothing fits a box too small for size 1: the layout at size 1 is kept, clipped.
    EXPECT_DOUBLE_EQ(font.arrangeChars(1, 1, "A", 1e17, "left", "top", true)[0].scale, 0.1);
}

TEST(BitmapFontSizeTest, ADescriptionOfAnAbsurdSizeIsRefusedWhenItIsRead)
{
    const auto withSize = [](const std::string& size) {
        return R"(<font><info face="Big" size=")" + size + R"("/><common lineHeight="14" base="12"/></font>)";
    };
    for (const std::string size : {"1e17", "4097", "-1e6", "inf", "nan"})
        EXPECT_THAT([&] { BitmapFont(std::make_shared<NullTexture>(64, 64), withSize(size)); },
                    ThrowsMessage<platform::runtime::DataError>(
                        StrEq("Invalid bitmap font XML: size " + size + " is beyond 4096 points")))
            << size;
    EXPECT_EQ(BitmapFont(std::make_shared<NullTexture>(64, 64), withSize("4096")).size(), 4096);
}

TEST_F(BitmapFontTest, AlignsEachLineByItsAdvancesAndTheBlockByItsLineHeights)
{
    struct Case {
        const char* h;
        const char* v;
        Glyph first;
    };
    // "AB": advances of 9 and 10 make a line 19 wide; a line is 14 high.
    const Case cases[] = {
        {"left", "top", {'A', 0, 2}},     {"center", "top", {'A', 10, 2}},     {"right", "top", {'A', 21, 2}},
        {"left", "center", {'A', 0, 15}}, {"center", "center", {'A', 10, 15}}, {"right", "bottom", {'A', 21, 28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout(40, 40, "AB", -1, c.h, c.v).front(), c.first) << c.h << " " << c.v;
    // Each line on its own, without the space it was wrapped at; the block as a whole.
    EXPECT_EQ(layout(40, 40, "AB\nA", -1, "right", "top"),
              (std::vector<Glyph>{{'A', 21, 2}, {'B', 31, 2}, {'A', 31, 16}}));
    EXPECT_EQ(layout(30, 100, "AB AB", -1, "right", "top"),
              (std::vector<Glyph>{{'A', 11, 2}, {'B', 21, 2}, {'A', 11, 16}, {'B', 21, 16}}));
    EXPECT_EQ(layout(40, 40, "Ag", -1, "left", "bottom"), (std::vector<Glyph>{{'A', 0, 28}, {'g', 9, 30}}));

    EXPECT_THAT([&] { layout(40, 40, "A", -1, "middle", "top"); },
                ThrowsMessage<Error>(StrEq("Invalid horizontal align: middle")));
    EXPECT_THAT([&] { layout(40, 40, "A", -1, "left", "middle"); },
                ThrowsMessage<Error>(StrEq("Invalid vertical align: middle")));
}

TEST_F(BitmapFontTest, AGlyphKeepsItsBaselineWhateverTheTextBesideIt)
{
    struct Case {
        const char* v;
        double y; // of "a", 7 below its line's top
    };
    for (const Case& c : {Case{"top", 7}, Case{"center", 20}, Case{"bottom", 33}})
        for (const char* text : {"aa", "Aa", "ga"}) {
            const auto glyphs = layout(40, 40, text, -1, "left", c.v);
            ASSERT_EQ(glyphs.size(), 2u);
            EXPECT_EQ(glyphs.back().y, c.y) << c.v << " " << text;
        }
    // The pen starts at the box's left edge: the glyph keeps its offset from it.
    EXPECT_EQ(layout(40, 40, "a"), (std::vector<Glyph>{{'a', 1, 7}}));
}

TEST_F(BitmapFontTest, FillQuadBatchAddsOneTintedQuadPerGlyph)
{
    QuadBatch batch;
    font.fillQuadBatch(batch, 100, 40, "AB A", 20, 0xFF8000, "left", "top");
    EXPECT_EQ(batch.numQuads(), 3);
    EXPECT_EQ(&batch.texture()->root(), font.texture().get());
    const Rectangle bounds = batch.getBounds(&batch);
    EXPECT_DOUBLE_EQ(bounds.x, 0);
    EXPECT_DOUBLE_EQ(bounds.width, 2 * (9 + 10 + 5 + 8)); // the last A ends at 32 font pixels
    EXPECT_DOUBLE_EQ(bounds.height, 20);
    EXPECT_FLOAT_EQ(batch.vertices()[0].r, 1);
    EXPECT_FLOAT_EQ(batch.vertices()[0].g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].b, 0);
}

TEST(MiniBitmapFontTest, IsASmallFontOfCapitalsDigitsAndPunctuation)
{
    const BitmapData bitmap = MiniBitmapFont::bitmap();
    auto font = MiniBitmapFont::create(std::make_shared<NullTexture>(bitmap.width(), bitmap.height()));
    EXPECT_EQ(font->name(), "mini");
    EXPECT_DOUBLE_EQ(font->lineHeight(), 6);
    for (int c : {'0', '9', 'A', 'Z', 'a', 'z', ':', '%', '.'})
        EXPECT_TRUE(font->getChar(c)) << char(c);
    // "FPS: 60" is 7 characters of 4 points, the last glyph 3 wide.
    const auto chars = font->arrangeChars(100, 10, "FPS: 60", BitmapFont::NATIVE_SIZE, "left", "top", false);
    EXPECT_EQ(chars.size(), 6u);
    EXPECT_DOUBLE_EQ(chars.back().x, 24);
    // The glyph of "1" has pixels where the picture says.
    const auto one = font->getChar('1');
    const Rectangle region = std::dynamic_pointer_cast<SubTexture>(one->texture())->region();
    EXPECT_EQ(bitmap.getPixel(int(region.x) + 1, int(region.y)), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.getPixel(int(region.x), int(region.y)), 0u);
}
