/*
 * Checks how text is broken into lines, measured, matched to a font face and drawn into a bitmap.
 * Nearly all the tests set a format, a box and a text, and then read the layout through sizes and
 * caret positions, which needs no picture. The layout is worked out when a measure is asked for,
 * so font errors appear there and not in the setters. Exact glyph widths depend on the installed
 * fonts, so the tests compare measures with each other or with limits. The drawing tests look at
 * single pixels instead.
 */
#include "platform/display/NativeText.hpp"

#include <SDL2/SDL_ttf.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/Utf8.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::DataError;
using platform::runtime::Error;
using testing::HasSubstr;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Plain ASCII, so byte positions and character positions are the same.
const std::string kPangram = "The quick brown fox jumps over the lazy dog while five boxing wizards jump quickly.";

NativeTextFormat format(const std::string& font, double size = 16)
{
    NativeTextFormat f;
    f.font = font;
    f.size = size;
    return f;
}

/// A device-font renderer of one line of text in a wide box.
NativeText measured(const NativeTextFormat& f, const std::string& text, bool embed = false)
{
    // Word wrap is left off, so the text stays on one line and its measured width is the natural
    // width in the chosen font.
    NativeText t;
    t.setWidth(2000);
    t.setEmbedFonts(embed);
    t.setFormat(f);
    t.setText(text);
    return t;
}

} // namespace

TEST(NativeTextTest, WordWrapKeepsEveryLineInsideTheMarginsAndBreaksOnlyAtSpaces)
{
    NativeText text;
    text.setFormat(format("Arial"));
    text.setText(kPangram);
    text.setWidth(150);
    // Without word wrap the box of 150 does not limit the line. That it exceeds 146, the room
    // between the margins, makes the wrapping below necessary.
    const double oneLine = text.textWidth();
    EXPECT_EQ(text.numLines(), 1);
    EXPECT_GT(oneLine, 146);

    text.setWordWrap(true);
    EXPECT_GT(text.numLines(), 2);
    EXPECT_LE(text.textWidth(), 150 - 2 * NativeText::MARGIN);
    EXPECT_EQ(text.textHeight(), text.numLines() * text.lineHeight());
    // Every line starts at a word: the caret before each line's first character is at the left margin.
    const auto cps = Utf8::decode(kPangram);
    int lineStarts = 0;
    // Each glyph moves the caret to the right, so only the first character of a line can stand
    // exactly at the margin. The space at a break stays with the line above, which is why the
    // character before a line start is a space.
    for (std::size_t i = 0; i < cps.size(); ++i)
        if (text.caretPosition(i).x == NativeText::MARGIN) {
            ++lineStarts;
            EXPECT_TRUE(i == 0 || cps[i - 1] == U' ') << "line starting inside a word at " << i;
        }
    EXPECT_EQ(lineStarts, text.numLines());
}

TEST(NativeTextTest, AWordWiderThanTheBoxIsBrokenBetweenCharactersAndNothingIsLost)
{
    NativeText text;
    text.setFormat(format("Arial"));
    text.setWordWrap(true);
    text.setWidth(60);
    text.setText(std::string(40, 'W'));
    EXPECT_GT(text.numLines(), 3);
    // 60 less the two margins of 2.
    EXPECT_LE(text.textWidth(), 56);
    // The last caret position sits on the last line: all 40 characters were placed.
    const Point end = text.caretPosition(40);
    EXPECT_EQ(end.y, NativeText::MARGIN + (text.numLines() - 1) * text.lineHeight());

    // A box narrower than one glyph still places one character per line.
    text.setWidth(4);
    text.setText("abc");
    EXPECT_EQ(text.numLines(), 3);
}

TEST(NativeTextTest, LineBreaksEndLinesAndLeadingAddsSpaceBetweenThemOnly)
{
    NativeTextFormat f = format("Arial");
    f.leading = 5;
    NativeText text;
    text.setFormat(f);
    // A line feed, a carriage return and the pair of both each count as one break, so three breaks
    // make four lines.
    text.setText("one\ntwo\r\nthree\rfour");
    EXPECT_EQ(text.numLines(), 4);
    // Four lines have three gaps between them, so the leading counts three times and not after the
    // last line.
    EXPECT_EQ(text.textHeight(), 4 * text.lineHeight() + 3 * 5);
    EXPECT_EQ(text.caretPosition(4).y, NativeText::MARGIN + text.lineHeight() + 5); // the "t" of two
}

TEST(NativeTextTest, AlignmentPlacesEachLineAgainstTheMarginsOfTheBox)
{
    struct Case {
        TextAlign align;
        const char* name;
    };
    for (const Case c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "center"}, Case{TextAlign::Right, "right"}}) {
        NativeTextFormat f = format("Arial");
        f.align = NativeTextFormat::alignFromName(c.name);
        EXPECT_EQ(f.align, c.align);
        NativeText text;
        text.setFormat(f);
        text.setWidth(200);
        text.setText("Centre");
        const double w = text.textWidth();
        // The box of 200 leaves 196 between the margins at 2 and 198. A text 51 wide would start
        // at 2 when left, at floor(2 + 72.5) = 74 when centred and at 147 when right. Rounding
        // down keeps the start on a whole pixel.
        const double expected = c.align == TextAlign::Left     ? 2
                                : c.align == TextAlign::Center ? std::floor(2 + (196 - w) / 2)
                                                               : std::floor(198 - w);
        EXPECT_EQ(text.caretPosition(0).x, expected) << c.name;
        // Index 6 lies behind the last of the six letters, so it is the start plus the whole
        // width.
        EXPECT_EQ(text.caretPosition(6).x, expected + w) << c.name;
    }
    EXPECT_THAT([] { NativeTextFormat::alignFromName("middle"); },
                ThrowsMessage<Error>(StrEq("Invalid horizontal align: middle")));
}

TEST(NativeTextTest, EmbeddedFontsDrawOnlyTheShippedFamilyAndDeviceFontsFallBackToTheDefault)
{
    // "Arial" is not shipped with the game: with embedded fonts on it lays out as nothing.
    NativeText embeddedArial = measured(format("Arial"), "Hello", true);
    EXPECT_EQ(embeddedArial.textWidth(), 0);
    EXPECT_EQ(embeddedArial.textHeight(), 0);
    EXPECT_GT(measured(format("DejaVu Sans"), "Hello", true).textWidth(), 0);
    // Family names are matched without regard to case.
    EXPECT_TRUE(NativeFonts::standard()->hasEmbeddedFont("dejavu SANS"));

    // As a device font "Arial" is Liberation Sans, and so is any name no device family has.
    const double liberation = measured(format("Liberation Sans"), kPangram).textWidth();
    EXPECT_EQ(measured(format("ARIAL"), kPangram).textWidth(), liberation);
    EXPECT_EQ(measured(format("No Such Font"), kPangram).textWidth(), liberation);
    EXPECT_NE(measured(format("DejaVu Sans"), kPangram).textWidth(), liberation);
    EXPECT_NE(measured(format("Times New Roman"), kPangram).textWidth(), liberation);
}

TEST(NativeTextTest, BoldAndItalicUseTheFamilysOwnFacesAndAreMadeUpOnlyWhereItHasNone)
{
    auto fonts = NativeFonts::standard();
    // The style name comes from the font file itself, so it shows which file was opened and not
    // merely which style was asked for.
    const auto styleName = [](TTF_Font* f) { return std::string(TTF_FontFaceStyleName(f)); };
    const auto bold = fonts->face("Arial", true, false, 16, false);
    ASSERT_TRUE(bold);
    EXPECT_EQ(styleName(bold->font), "Bold");
    // Zero means that no style is added on top. Otherwise a face that is already bold would be
    // thickened a second time.
    EXPECT_EQ(bold->syntheticStyle, 0);
    const auto boldItalic = fonts->face("Arial", true, true, 16, false);
    EXPECT_EQ(styleName(boldItalic->font), "Bold Italic");
    EXPECT_EQ(boldItalic->syntheticStyle, 0);

    NativeFonts regularOnly;
    // This family has one font file only, so bold and italic have to be produced from it. "Book"
    // is what that file calls its regular style.
    regularOnly.addEmbeddedFont("Plain", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "", "", ""});
    const auto madeUp = regularOnly.face("plain", true, true, 16, true);
    ASSERT_TRUE(madeUp);
    EXPECT_EQ(styleName(madeUp->font), "Book");
    EXPECT_EQ(madeUp->syntheticStyle, TTF_STYLE_BOLD | TTF_STYLE_ITALIC);

    NativeTextFormat f = format("Arial");
    const double regularWidth = measured(f, kPangram).textWidth();
    f.bold = true;
    EXPECT_GT(measured(f, kPangram).textWidth(), regularWidth);
}

TEST(NativeTextTest, DrawingPutsStraightColourInsideTheTranslatedBoxOnly)
{
    NativeTextFormat f = format("Arial", 20);
    f.color = 0xC02060;
    NativeText text;
    text.setFormat(f);
    text.setWidth(40);
    text.setHeight(20);
    text.setText("MMMMMMMMMM"); // wider and taller than the box: clipped on both sides
    BitmapData bitmap(100, 60);
    // The place is rounded down, so the box covers x 30 to 69 and y 10 to 29.
    text.draw(bitmap, 30.7, 10.2); // the box's corner lands on (30, 10)
    int inked = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::uint32_t p = bitmap.getPixel(x, y);
            if ((p >> 24) == 0)
                continue;
            ++inked;
            ASSERT_TRUE(x >= 30 && x < 70 && y >= 10 && y < 30) << x << "," << y;
            // The bitmap holds colour unmultiplied: a half-covered pixel keeps the full colour.
            ASSERT_EQ(p & 0xFFFFFF, 0xC02060u) << x << "," << y;
        }
    // The checks above run only for inked pixels and would pass on an empty bitmap, so some ink is
    // required.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(bitmap.getPixel(32, 12), 0u); // the margin stays empty
}

TEST(NativeTextTest, DrawingOverOpaquePixelsBlendsAndKeepsThemOpaque)
{
    NativeTextFormat f = format("Arial", 24);
    f.color = 0xFFFFFF;
    NativeText text;
    text.setFormat(f);
    text.setText("O");
    BitmapData bitmap(40, 40, 0xFF000000);
    text.draw(bitmap);
    bool sawWhite = false, sawGrey = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t p = bitmap.getPixel(x, y);
            ASSERT_EQ(p >> 24, 0xFFu);
            const std::uint32_t r = (p >> 16) & 0xFF;
            ASSERT_EQ(r, p & 0xFF); // grey: white over black
            // White over black gives the glyph's coverage as the grey level: 255 inside a stroke
            // and something between at its softened edge. Seeing both shows that the edges are
            // blended and not just switched on or off.
            sawWhite |= r == 255;
            sawGrey |= r > 0 && r < 255;
        }
    EXPECT_TRUE(sawWhite);
    EXPECT_TRUE(sawGrey);
}

TEST(NativeTextTest, EmptyTextAndAMissingEmbeddedFontMeasureZeroAndDrawNothing)
{
    // Two ways to have nothing to draw: an empty text in a device font, and a real text in a
    // family that is not embedded.
    for (const bool embed : {false, true}) {
        NativeText text = measured(format("Arial"), embed ? "Hidden" : "", embed);
        EXPECT_EQ(text.textWidth(), 0);
        EXPECT_EQ(text.textHeight(), 0);
        BitmapData bitmap(50, 30);
        text.draw(bitmap, 0, 0);
        EXPECT_EQ(bitmap, BitmapData(50, 30));
        // Index 3 is beyond the laid-out characters. The caret then rests at the left margin and
        // nothing is thrown.
        EXPECT_EQ(text.caretPosition(3).x, NativeText::MARGIN);
    }
}

TEST(NativeTextTest, MalformedUtf8IsDrawnAsReplacementCharacters)
{
    EXPECT_EQ(Utf8::decode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    // One replacement stands for a malformed sequence, not for each of its bytes. After the
    // bracket, the cut-off E2 82, the overlong C0 80 and the surrogate ED A0 80 give three.
    EXPECT_EQ(Utf8::decode("\xFF\xC3(\xE2\x82\xC0\x80\xED\xA0\x80"), U"\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf8::encode(U"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    // 0x110000 is one above the highest code point, so it is written as the replacement
    // character's three bytes.
    EXPECT_EQ(Utf8::encode(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");

    const double broken = measured(format("Arial"), "x\xFF\xFEy").textWidth();
    EXPECT_EQ(broken, measured(format("Arial"), "x\xEF\xBF\xBD\xEF\xBF\xBDy").textWidth());
}

TEST(NativeTextTest, FontSizesThatAreNoNumberOrOutOfRangeAreRefused)
{
    NativeText text;
    // NaN compares false with any bound, so it needs a check that fails for it too. Together with
    // the accepted 1000 at the end, 1001 pins down the upper limit.
    for (const double size : {0.0, 0.4, -3.0, 1001.0, std::nan("")}) {
        NativeTextFormat f = format("Arial", size);
        EXPECT_THROW(text.setFormat(f), Error) << size;
    }
    EXPECT_THAT([&] { text.setFormat(format("Arial", 1500)); }, ThrowsMessage<Error>(StrEq("Invalid font size [1500]")));
    // A refused format leaves the one before it in force, here the default size.
    EXPECT_EQ(text.format().size, 12); // unchanged
    text.setFormat(format("Arial", 1000));
}

TEST(NativeTextTest, AFileThatIsNoFontIsReportedWithItsPath)
{
    const auto path = std::filesystem::temp_directory_path() / "rivetfall-native-text-not-a-font.ttf";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the font loader opens it.
    std::ofstream(path) << "this is not a TrueType file";
    auto fonts = std::make_shared<NativeFonts>();
    // Adding the font does not read the file. The error comes only once the text is measured.
    fonts->addEmbeddedFont("Broken", {path.string(), "", "", ""});
    NativeText text(fonts);
    text.setEmbedFonts(true);
    text.setFormat(format("Broken"));
    text.setText("x");
    EXPECT_THAT([&] { text.textWidth(); },
                ThrowsMessage<DataError>(StartsWith("Unreadable font file [" + path.string() + "]: ")));
    std::filesystem::remove(path);

    NativeText noDevice(std::make_shared<NativeFonts>());
    // With no fonts at all, setting a text still works. The measure fails and names the default
    // family, Arial.
    noDevice.setText("x");
    EXPECT_THAT([&] { noDevice.textWidth(); }, ThrowsMessage<Error>(StrEq("No device font [Arial]")));
}
