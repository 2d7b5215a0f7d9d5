/*
 * Exercises the game's text field along its two drawing paths: glyphs composed from a registered
 * bitmap font, and text drawn by a shared native renderer into a texture. Fonts, size ranges and
 * character mappings sit in static tables, so the fixture clears them around each test and a test
 * registers what it needs. Order matters, because a field settles its path when its font name or
 * size is set: a font registered later is not seen until one of these changes. Assertions on
 * isRenderedText() tell which path was taken.
 */
#include "tindrel/ui/widget/TextField.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/NativeText.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"
#include "tindrel/ui/widget/CharacterMapping.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::display::BitmapFont;
using platform::display::NativeText;
using platform::display::NativeTextFormat;
using platform::display::NullTexture;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::CharacterMapping;
using tindrel::ui::widget::TextField;

namespace {

// A bitmap font of the given face, size 10: capitals 8 wide with an advance of 9, a space of 5.
std::shared_ptr<BitmapFont> makeFont(const std::string& face)
{
    std::string chars;
    for (int id = 'A'; id <= 'Z'; ++id)
        chars += "<char id=\"" + std::to_string(id) +
                 "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>";
    chars += R"(<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/>)";
    // Character 51 is the digit 3, which the mapping test puts in place of E. Its advance of 7
    // differs from the capitals' 9, so an even spacing cannot come from the glyphs by chance. No
    // lower-case letters are defined.
    chars += R"(<char id="51" x="0" y="0" width="6" height="10" xoffset="1" yoffset="2" xadvance="7"/>)";
    // Each glyph has its region at 0,0 of the blank texture: only sizes, offsets and advances
    // matter to these tests.
    return std::make_shared<BitmapFont>(std::make_shared<NullTexture>(64, 64),
                                        "<font><info face=\"" + face +
                                            "\" size=\"10\"/><common lineHeight=\"14\" base=\"12\"/><chars>" + chars +
                                            "</chars></font>");
}

class TextFieldTest : public ::testing::Test {
  protected:
    // A font or size range left behind by one test would change the path a field takes in the
    // next, so the tables are emptied on both sides.
    void SetUp() override { TextField::disposeStaticData(); }
    void TearDown() override { TextField::disposeStaticData(); }

    // Builds a white field through setup(), not from a layout. The font has to be registered
    // before this call if the field is to be composed from it.
    std::shared_ptr<TextField> field(const std::string& fontName, double size, const std::string& text = "ABC",
                                     int width = 200, int height = 40)
    {
        auto f = std::make_shared<TextField>();
        f->setup(width, height, text, fontName, size, 0xFFFFFF);
        return f;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the static tables are
    // cleared while the environment still exists.
    SpriteEnvironment env;
};

/// Keeps the shared renderer that drew the text, to read the format the drawing left in it.
class WatchedTextField : public TextField {
  public:
    // Null until a redraw on the rendered path has called formatText. The pointer does not own the
    // renderer.
    NativeText* renderer = nullptr;

  protected:
    // Records the address only. The tests read the format after redraw() returns, when auto-scale
    // has settled the size.
    void formatText(NativeText& r, NativeTextFormat&) override { renderer = &r; }
};

} // namespace

TEST_F(TextFieldTest, TheFirstSizeRangeThatHoldsTheSizeChoosesTheFontAndItsFontMustBeRegistered)
{
    const auto a = makeFont("a");
    const auto b = makeFont("b");
    const auto x = makeFont("x");
    TextField::registerBitmapFont(b);
    // The two ranges overlap from 10 to 20, so the order of these calls decides who gets 15: the
    // range mapped first.
    TextField::mapBitmapFontSize("X", "A", 0, 20);
    TextField::mapBitmapFontSize("x", "b", 10, 30);

    // Without a: 15 falls in a's range first, so b is not tried and x itself is asked for.
    EXPECT_EQ(TextField::getBitmapFont("x", 15), nullptr);
    // 25 lies beyond a's range, so the second range is reached, and its font is registered.
    EXPECT_EQ(TextField::getBitmapFont("x", 25), b);
    EXPECT_TRUE(field("x", 15)->isRenderedText());
    // 40 lies in neither range, so x itself is asked for, and it is not registered yet.
    EXPECT_TRUE(field("x", 40)->isRenderedText());
    TextField::registerBitmapFont(x);
    EXPECT_EQ(TextField::getBitmapFont("x", 15), x);

    TextField::registerBitmapFont(a);
    const struct {
        double size;
        // The ends 0 and 30 belong to their ranges, while -1 and 40 fall outside both and go to x.
        // 14.9 is cut to 14 by the cast for the direct lookup, but reaches the field with its
        // fraction.
        std::shared_ptr<BitmapFont> font;
    } cases[] = {{15, a}, {25, b}, {40, x}, {14.9, a}, {0, a}, {30, b}, {-1, x}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(TextField::getBitmapFont("X", static_cast<std::int32_t>(c.size)), c.font);
        EXPECT_FALSE(field("x", c.size)->isRenderedText());
    }
    // Removal ignores case too. Size 40 depended on x alone, so a new field of that size falls
    // back to the rendered path.
    TextField::unregisterBitmapFont("X");
    EXPECT_TRUE(field("x", 40)->isRenderedText());
}

TEST_F(TextFieldTest, AFontRegisteredWithTheEngineServesTheFrameworksOwnTextFieldsUntilItGoes)
{
    // Button labels are the framework's plain text fields: they must find the game's fonts too.
    const auto font = makeFont("label");
    TextField::registerBitmapFont(font);
    EXPECT_EQ(platform::display::TextField::getBitmapFont("label"), font);
    TextField::unregisterBitmapFont("label", false);
    EXPECT_EQ(platform::display::TextField::getBitmapFont("label"), nullptr);

    TextField::registerBitmapFont(font);
    // Clearing the game's tables has to remove the font from the framework's as well, or the
    // fixture would let fonts through from one test to the next.
    TextField::disposeStaticData();
    EXPECT_EQ(platform::display::TextField::getBitmapFont("label"), nullptr);
}

TEST_F(TextFieldTest, AFontSizeWithAFractionIsLookedUpCutToAWholeNumber)
{
    TextField::registerBitmapFont(makeFont("small"));
    TextField::mapBitmapFontSize("body", "small", 0, 14);
    // Cut to 14, the size is at the upper end of the range and still inside it. Rounding would
    // give 15, which misses the range, and no font called "body" exists to fall back on.
    EXPECT_FALSE(field("body", 14.9)->isRenderedText());
    EXPECT_TRUE(field("body", 15)->isRenderedText());
}

TEST_F(TextFieldTest, FontNamesAreMatchedWithoutRegardToCase)
{
    // The name comes back as it was spelled, not folded to one case. It is the font's face unless
    // a second argument replaces it.
    EXPECT_EQ(TextField::registerBitmapFont(makeFont("Title")), "Title");
    EXPECT_FALSE(field("TITLE", 10)->isRenderedText());
    EXPECT_EQ(TextField::registerBitmapFont(makeFont("other"), "Heading"), "Heading");
    EXPECT_NE(TextField::getBitmapFont("heading"), nullptr);
}

TEST_F(TextFieldTest, TheBuiltInMiniFontIsThereAfterTheTablesAreCleared)
{
    EXPECT_NE(TextField::getBitmapFont("mini"), nullptr);
    TextField::unregisterBitmapFont("mini", false);
    const auto f = field("mini", 5);
    EXPECT_FALSE(f->isRenderedText()); // naming it registered it again
}

TEST_F(TextFieldTest, ThePathIsDecidedAgainOnlyWhenTheFontNameOrSizeChanges)
{
    // No font of this name exists yet, so the field settles on the rendered path.
    const auto f = field("late", 10);
    EXPECT_TRUE(f->isRenderedText());
    TextField::registerBitmapFont(makeFont("late"));
    // A new text does not look the font up again, although it is registered by now.
    f->setText("LATER");
    EXPECT_TRUE(f->isRenderedText());
    // The size change does. No range is mapped for "late", so the font is found by its name alone.
    f->setFontSize(12);
    EXPECT_FALSE(f->isRenderedText());
    f->redraw();
    EXPECT_EQ(f->renderedTexture(), nullptr);
}

TEST_F(TextFieldTest, TheFirstCharacterMappingOfAFontWins)
{
    TextField::registerBitmapFont(makeFont("caps"));
    // The expected "3V3" shows that the text is put into capitals before E is replaced: "eve"
    // becomes "EVE", then "3V3", with V left as it is.
    TextField::mapCharacterMapping("Caps", std::make_shared<CharacterMapping>(Value::map({{"E", "3"}}), true));
    // The same font in another spelling, hence the same entry. Had this empty mapping taken over,
    // nothing would turn E into 3.
    TextField::mapCharacterMapping("CAPS", std::make_shared<CharacterMapping>(Value::map({}), false));
    const auto f = field("caps", 10, "eve");
    f->setAutoSize("horizontal");
    f->setMonospacing(10);
    // The mapped text "3V3" is three characters of 10 each.
    EXPECT_EQ(f->width() - f->textBounds().x, 30);
    EXPECT_EQ(TextField::characterMapping("caps")->applyMapping("eve"), "3V3");
}

TEST_F(TextFieldTest, ComposedTextSizedHorizontallyTakesTheRightEdgeOfItsGlyphs)
{
    TextField::registerBitmapFont(makeFont("glyphs"));
    const auto f = field("glyphs", 10, "AB", 100, 40);
    f->setAutoSize("horizontal");
    // Two capitals: the second one's right edge is 9 + 8.
    EXPECT_EQ(f->width(), 17);
    EXPECT_EQ(f->height(), 40);
    // The line is 14 high in a box of 40, so centring starts it at 13, and the glyphs' y offset of
    // 2 puts their top at 15.
    EXPECT_EQ(f->textBounds(), (platform::display::Rectangle{0, 15, 17, 10}));

    f->setAutoSize("none");
    // Auto-size goes off first, because while it is on the width is taken from the text.
    f->setWidth(100);
    // The two advances make 18, so the text starts at 82 and its last glyph, 17 further on, ends
    // at 99.
    f->setHAlign("right");
    EXPECT_EQ(f->textBounds().x + f->textBounds().width, 100 - 1); // the advance of the last glyph ends at 100
}

TEST_F(TextFieldTest, RenderedTextSizedHorizontallyIsItsMeasuredWidthPlusTheMarginsRoundedUp)
{
    // A second renderer with the same format supplies the expected width, so the test holds
    // whatever metrics the installed font has.
    NativeText measure;
    NativeTextFormat format;
    format.font = "Arial";
    format.size = 14;
    format.kerning = true;
    measure.setFormat(format);
    // With word wrap on, the box must be wide enough to keep the text on one line, or textWidth()
    // would give the width of a broken line.
    measure.setWidth(TextField::MAX_BOX);
    measure.setHeight(40);
    measure.setWordWrap(true);
    measure.setText("Rivets fall");
    const double measured = measure.textWidth();
    ASSERT_GT(measured, 0);

    // The starting width of 20 must not limit the result.
    const auto f = field("Arial", 14, "Rivets fall", 20, 40);
    f->setAutoSize("horizontal");
    // The margins come to 5 in all: a measured width of 70.3 would give 75.3, rounded up to 76.
    EXPECT_EQ(f->width(), std::ceil(measured + 5));
    EXPECT_EQ(f->height(), 40);
    EXPECT_EQ(f->renderedTexture()->width(), f->width());
    EXPECT_EQ(f->textBounds().x, 2); // left-aligned under auto-size
    // The bounds keep the measured width, without margins or rounding.
    EXPECT_EQ(f->textBounds().width, measured);
}

TEST_F(TextFieldTest, RenderedAutoScaleInABoxTooSmallStopsAtSizeFive)
{
    const auto f = std::make_shared<WatchedTextField>();
    f->setup(8, 8, "A text far too long for its box", "Arial", 14);
    f->setAutoScale(true);
    // The renderer is recorded during this call, so it has to come before the checks below.
    f->redraw();
    ASSERT_NE(f->renderer, nullptr);
    EXPECT_EQ(f->renderer->format().size, 5);
    EXPECT_EQ(f->renderer->text(), ""); // the shared renderer keeps no text

    const auto tiny = std::make_shared<WatchedTextField>();
    // Starting below the limit of 5, the size is neither raised to it nor lowered further, though
    // the text still does not fit.
    tiny->setup(8, 8, "A text far too long for its box", "Arial", 4);
    tiny->setAutoScale(true);
    tiny->redraw();
    EXPECT_EQ(tiny->renderer->format().size, 4);
}

TEST_F(TextFieldTest, AnEmptyRenderedTextStillMakesATextureOfOnePixelAtLeast)
{
    const auto f = field("Arial", 14, "", 20, 20);
    // Sized in both directions, the box no longer keeps its 20 by 20, so nothing but the lower
    // limit guarantees a texture with any area.
    f->setAutoSize("bothDirections");
    f->redraw();
    ASSERT_NE(f->renderedTexture(), nullptr);
    EXPECT_GE(f->renderedTexture()->width(), 1);
    EXPECT_GE(f->renderedTexture()->height(), 1);
    EXPECT_EQ(f->width(), 5); // no text, the margins only
}

TEST_F(TextFieldTest, OnlyAChangedValueMarksTheField)
{
    const auto f = field("Arial", 14, "same");
    // Drawing clears the mark, so what is seen afterwards comes from the setters alone.
    f->redraw();
    EXPECT_FALSE(f->requiresRedraw());
    // These three repeat what the field already holds: its text, the white given by field() and
    // the default alignment.
    f->setText("same");
    f->setColor(0xFFFFFF);
    f->setHAlign("center");
    EXPECT_FALSE(f->requiresRedraw());
    f->setText("other");
    EXPECT_TRUE(f->requiresRedraw());
    f->redraw();
    f->setWidth(f->width()); // the box always marks
    EXPECT_TRUE(f->requiresRedraw());
}

TEST_F(TextFieldTest, BadAlignmentsFiltersAndMissingFontsFailWithTheirMessages)
{
    const auto f = field("Arial", 14);
    EXPECT_THAT([&] { f->setHAlign("middle"); }, ThrowsMessage<Error>(StrEq("Invalid horizontal align: middle")));
    // Each axis has its own set of names: "left" is valid horizontally but refused here.
    EXPECT_THAT([&] { f->setVAlign("left"); }, ThrowsMessage<Error>(StrEq("Invalid vertical align: left")));
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(f->hAlign(), "center");
    EXPECT_EQ(f->vAlign(), "center");
    // The rendered path accepts filters. The composed field below refuses even an empty list.
    EXPECT_NO_THROW(f->setNativeFilters({}));

    TextField::registerBitmapFont(makeFont("gone"));
    const auto composed = field("Gone", 10);
    EXPECT_THAT([&] { composed->setNativeFilters({}); },
                ThrowsMessage<Error>(StrEq("The TextField.nativeFilters property cannot be used on Bitmap fonts.")));
    TextField::unregisterBitmapFont("gone");
    // The field chose composition while the font was there and is not decided again, so the loss
    // shows only when it draws. The message has the field's own spelling, "Gone".
    EXPECT_THAT([&] { composed->redraw(); }, ThrowsMessage<Error>(StrEq("Bitmap font not registered: Gone")));
}

TEST_F(TextFieldTest, LayoutKeysAndTheirDefaults)
{
    // The dictionary has to be in place before setup, which is when locId is turned into text.
    tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
        "localizationDatabase", Value::parse(R"({"dictionary": {"HELLO": "Hello"}})")));
    const auto plain = std::make_shared<TextField>();
    plain->setupFromLayout(Value::map({{"id", "plain"}}));
    EXPECT_EQ(plain->text(), "");
    EXPECT_EQ(plain->fontName(), "Arial");
    EXPECT_EQ(plain->fontSize(), 14);
    EXPECT_EQ(plain->color(), 0u);
    EXPECT_EQ(plain->hAlign(), "center");
    EXPECT_EQ(plain->vAlign(), "center");
    EXPECT_EQ(plain->autoSize(), "none");
    EXPECT_FALSE(plain->border());
    EXPECT_FALSE(plain->autoScale());
    EXPECT_TRUE(plain->kerning());
    EXPECT_FALSE(plain->touchable());
    EXPECT_FALSE(plain->allowChildren());
    EXPECT_EQ(plain->width(), 100);
    EXPECT_EQ(plain->height(), 100);

    const auto keyed = std::make_shared<TextField>();
    // Width and font size carry fractions to show that they are cut, not rounded: 120.8 gives 120
    // and 18.7 gives 18.
    keyed->setupFromLayout(Value::parse(R"({"id": "keyed", "locId": "HELLO", "width": 120.8, "height": 30,
        "fontFamily": "DejaVu Sans", "fontSize": 18.7, "fontColor": "#FF8000", "fontLeading": 3,
        "fontMonospacing": 2, "fontKerningValue": -1, "border": true, "autoScale": true,
        "textHAlign": "left", "textVAlign": "bottom"})"));
    EXPECT_EQ(keyed->text(), "Hello");
    EXPECT_EQ(keyed->fontName(), "DejaVu Sans");
    EXPECT_EQ(keyed->fontSize(), 18);
    EXPECT_EQ(keyed->color(), 0xFF8000u);
    EXPECT_EQ(keyed->leading(), 3);
    EXPECT_EQ(keyed->monospacing(), 2);
    EXPECT_EQ(keyed->kerningValue(), -1);
    EXPECT_TRUE(keyed->border());
    EXPECT_TRUE(keyed->autoScale());
    EXPECT_EQ(keyed->hAlign(), "left");
    EXPECT_EQ(keyed->vAlign(), "bottom");
    EXPECT_EQ(keyed->width(), 120);

    keyed->setTextString("Other");
    EXPECT_EQ(keyed->text(), "Other");

    const auto bad = std::make_shared<TextField>();
    EXPECT_THAT([&] { bad->setupFromLayout(Value::parse(R"({"id": "bad", "textVAlign": "middle"})")); },
                ThrowsMessage<Error>(StrEq("Invalid vertical align: middle")));
    // The dictionary is static, and the fixture's TearDown calls only
    // TextField::disposeStaticData.
    tindrel::utils::Localization::dispose();
}

TEST_F(TextFieldTest, TheFrameIsFourOnePixelQuadsAlongTheBoxInTheTextColour)
{
    const auto f = field("Arial", 14, "x", 50, 20);
    // The frame is switched on while the field is still white, so the green found below shows that
    // it follows a later colour.
    f->setBorder(true);
    f->setColor(0x00FF00);
    f->redraw();
    // Hit area, frame, content.
    const auto frame = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(f->getChildAt(1));
    ASSERT_NE(frame, nullptr);
    // Top, right, bottom and left, in child order. The right side starts at 50 - 1 and the bottom
    // at 20 - 1, so the frame stays inside the box and its sides overlap at the corners.
    const platform::display::Rectangle sides[] = {{0, 0, 50, 1}, {49, 0, 1, 20}, {0, 19, 50, 1}, {0, 0, 1, 20}};
    for (int i = 0; i < 4; ++i) {
        const auto quad = std::dynamic_pointer_cast<platform::display::Quad>(frame->getChildAt(i));
        EXPECT_EQ(quad->getBounds(frame.get()), sides[i]) << i;
        EXPECT_EQ(quad->color(), 0x00FF00u);
    }
    f->setBorder(false);
    EXPECT_FALSE(f->border());
}

TEST_F(TextFieldTest, LongTextIsBatchedWithItsNeighboursOnlyWhenAskedTo)
{
    TextField::registerBitmapFont(makeFont("batch"));
    platform::display::NullRenderer renderer;
    const auto drawCalls = [&](bool batchable) {
        platform::display::DisplayObjectContainer root;
        for (int i = 0; i < 2; ++i) {
            auto f = field("batch", 10, "ABCDEFGHIJKL");
            f->setBatchable(batchable);
            root.addChild(f);
        }
        // Each call counts a frame of its own; a count carried over would make the second result 3
        // instead of 2.
        renderer.nextFrame();
        renderer.renderObject(root, 1);
        renderer.finishFrame();
        return renderer.drawCount();
    };
    // Two fields of one font page: one draw call when batchable, one each otherwise.
    EXPECT_EQ(drawCalls(true), 1);
    EXPECT_EQ(drawCalls(false), 2);
}

TEST_F(TextFieldTest, ACloneHasTheSameTextFontAndPlace)
{
    const auto f = field("Arial", 16, "Copy me", 80, 30);
    // Alignment and position are not arguments of setup(), so the copy must take them over
    // separately.
    f->setHAlign("right");
    f->setX(12);
    f->setY(7);
    const auto copy = f->clone();
    EXPECT_EQ(copy->text(), "Copy me");
    EXPECT_EQ(copy->fontName(), "Arial");
    EXPECT_EQ(copy->fontSize(), 16);
    EXPECT_EQ(copy->hAlign(), "right");
    EXPECT_EQ(copy->x(), 12);
    EXPECT_EQ(copy->y(), 7);
    EXPECT_EQ(copy->width(), 80);
    EXPECT_EQ(copy->height(), 30);
}
