/*
 * Checks TextField against a headless Framework: the registry of bitmap fonts, the box used for
 * size and hits, the text layout and the quads that reach the renderer. Fonts are built from the
 * small XML below and registered in the current framework's context, where fields look them up by
 * name. Drawing tests put a field on the stage, call draw() and inspect the recorded draws. Layout
 * is checked by comparing bounds with those of a batch filled directly by the font.
 */
#include "platform/display/TextField.hpp"

#include <gtest/gtest.h>
#include <memory>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Stage.hpp"

using namespace platform::display;

namespace {

// Size 10, lines 14 apart; "AV" kerns by -2.
const char* kFontXml = R"(<font>
  <info face="Title" size="10"/>
  <common lineHeight="14" base="11"/>
  <pages><page id="0" file="title.png"/></pages>
  <chars>
    <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="2" xadvance="9"/>
    <char id="66" x="8" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="10"/>
    <char id="86" x="16" y="0" width="8" height="10" xoffset="0" yoffset="2" xadvance="9"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/>
  </chars>
  <kernings><kerning first="65" second="86" amount="-2"/></kernings>
</font>)";

/// A page that counts its disposals.
class CountingTexture : public NullTexture {
public:
    CountingTexture() : NullTexture(64, 64) {}
    // Counts the call and does nothing else, so a test can tell whether unregistering a font
    // reached its page.
    void dispose() override { ++disposals; }
    int disposals = 0;
};

class TextFieldTest : public testing::Test {
protected:
    // The font shares ownership of the page, so a test that passes its own CountingTexture can
    // keep a pointer and read the counter later.
    std::shared_ptr<BitmapFont> makeFont(std::shared_ptr<Texture> page = std::make_shared<NullTexture>(64, 64))
    {
        return std::make_shared<BitmapFont>(std::move(page), kFontXml);
    }

    /// Draws the stage and gives the frame's draws.
    const std::vector<NullRenderer::Draw>& draw()
    {
        // Each call renders a whole new frame. The result refers to the renderer's own list, so
        // copy it if it must outlive the next call.
        framework.nextFrame(0);
        return dynamic_cast<NullRenderer&>(framework.renderer()).draws();
    }

    // Built anew for each test, so fonts registered in one test are unknown in the next. It also
    // has to exist before TextField's static font functions are used, as they work on the current
    // context.
    Framework framework{nullptr, 200, 100};
};

} // namespace

TEST_F(TextFieldTest, FontsAreRegisteredByNameWithoutRegardToCaseInTheCurrentContext)
{
    auto firstPage = std::make_shared<CountingTexture>();
    auto first = makeFont(firstPage);
    // Without an explicit name the font is registered under the face in its XML, "Title".
    EXPECT_EQ(TextField::registerBitmapFont(first), "Title");
    EXPECT_EQ(TextField::getBitmapFont("TITLE"), first);
    EXPECT_EQ(TextField::getBitmapFont("Body"), nullptr);
    EXPECT_EQ(TextField::getBitmapFont("Mini"), framework.miniFont()); // always there

    // Replacing keeps the old font's page; unregistering disposes the new one's.
    auto secondPage = std::make_shared<CountingTexture>();
    auto second = makeFont(secondPage);
    // The name comes back spelled as it was given, while lookups ignore case, so this takes the
    // place of the font registered as "Title".
    EXPECT_EQ(TextField::registerBitmapFont(second, "TiTlE"), "TiTlE");
    EXPECT_EQ(TextField::getBitmapFont("title"), second);
    EXPECT_EQ(firstPage->disposals, 0);
    {
        // Another framework has a context, and fonts, of its own.
        Framework other(nullptr, 10, 10);
        // The registry follows the current context, which is now the inner framework's. The checks
        // after this block rely on the outer context being current again once the inner framework
        // is gone.
        EXPECT_EQ(TextField::getBitmapFont("title"), nullptr);
        EXPECT_EQ(TextField::getBitmapFont("mini"), other.miniFont());
    }
    TextField::unregisterBitmapFont("TITLE");
    EXPECT_EQ(secondPage->disposals, 1);
    EXPECT_EQ(TextField::getBitmapFont("title"), nullptr);
    TextField::registerBitmapFont(first);
    // Passing false removes the font but leaves its page alone, so the counter stays at 0.
    TextField::unregisterBitmapFont("title", false);
    EXPECT_EQ(firstPage->disposals, 0);
}

TEST_F(TextFieldTest, MeasuresAndIsHitAsItsBox)
{
    auto field = std::make_shared<TextField>(80, 20, "AB");
    framework.stage()->addChild(field);
    // The size is that of the box given to the constructor, not the extent of the two glyphs.
    EXPECT_EQ(field->width(), 80);
    EXPECT_EQ(field->height(), 20);
    field->setScaleX(2);
    field->setWidth(100); // the box changes, not the scale
    EXPECT_EQ(field->scaleX(), 2);
    // The requested width is divided by the scale: 100 / 2 = 50. Hit tests use these unscaled
    // local units, so x = 49 is inside and x = 51 is outside although width() is 100.
    EXPECT_EQ(field->boxWidth(), 50);
    EXPECT_EQ(field->width(), 100);
    EXPECT_EQ(field->hitTest({49, 19}, true), field.get()); // the field, never a glyph
    EXPECT_EQ(field->hitTest({1, 1}, true), field.get()); // blank parts of the box too
    EXPECT_EQ(field->hitTest({51, 5}, true), nullptr);
    field->setTouchable(false);
    EXPECT_EQ(field->hitTest({1, 1}, true), nullptr);
}

TEST_F(TextFieldTest, LaysItsTextOutAsItsFontDoesWithEveryOption)
{
    auto font = makeFont();
    TextField::registerBitmapFont(font);
    // The options handed both to the field and to the font. The rows vary alignment, size,
    // shrinking and spacing together; in the row with size 30, one line alone is 14 * 3 = 42 high
    // and exceeds the 40-high box, so autoScale has to act.
    struct Case {
        const char* hAlign;
        const char* vAlign;
        double fontSize;
        bool autoScale, kerning;
        double leading, kerningValue, monospacing;
    };
    const Case cases[] = {
        {"center", "center", BitmapFont::NATIVE_SIZE, false, true, 0, 0, 0},
        {"left", "top", 20, false, true, 0, 0, 0},
        {"right", "bottom", 10, true, false, 3, 0, 0},
        {"center", "bottom", 30, true, true, 0, 2, 0},
        {"left", "center", 10, false, true, 4, 0, 12},
    };
    for (const Case& c : cases) {
        TextField field(60, 40, "AV BAV AB", "title", c.fontSize);
        field.setHAlign(c.hAlign);
        field.setVAlign(c.vAlign);
        field.setAutoScale(c.autoScale);
        field.setKerning(c.kerning);
        field.setLeading(c.leading);
        field.setKerningValue(c.kerningValue);
        field.setMonospacing(c.monospacing);
        QuadBatch expected;
        // The reference result: the font lays out the same text in the same 60 x 40 box. Colour 0
        // is passed because bounds do not depend on it.
        font->fillQuadBatch(expected, 60, 40, "AV BAV AB", c.fontSize, 0, c.hAlign, c.vAlign, c.autoScale, c.kerning,
                            c.leading, c.kerningValue, c.monospacing);
        // The field is neither on a stage nor drawn, so textBounds() has to lay the text out on
        // demand. Equal bounds show that each option was passed on; single glyph positions are not
        // compared.
        EXPECT_EQ(field.textBounds(), expected.getBounds(&expected)) << c.hAlign << " " << c.vAlign << " " << c.fontSize;
    }
}

TEST_F(TextFieldTest, ChangesShowAtTheNextDrawAndAnUnknownFontDrawsInMini)
{
    auto field = std::make_shared<TextField>(100, 20, "AB", "Body", BitmapFont::NATIVE_SIZE);
    field->setHAlign("left");
    field->setVAlign("top");
    framework.stage()->addChild(field);
    // Both glyphs come from one page, so they end up in a single draw.
    ASSERT_EQ(draw().size(), 1u);
    EXPECT_EQ(draw()[0].numQuads, 2);
    EXPECT_EQ(draw()[0].texture, framework.miniFont()->texture().get());
    EXPECT_EQ(field->textBounds(), (Rectangle{0, 0, 7, 5})); // two 3-point glyphs, 4 apart

    TextField::registerBitmapFont(makeFont(), "body"); // the font arrives later
    // The field still asks for "Body", which now matches the font registered as "body". Setting
    // the text afterwards makes the next draw lay out three glyphs from the new page.
    field->setText("ABA");
    EXPECT_EQ(draw()[0].numQuads, 3);
    EXPECT_NE(draw()[0].texture, framework.miniFont()->texture().get());
}

TEST_F(TextFieldTest, TheBorderOutlinesTheBoxInTheTextColour)
{
    auto field = std::make_shared<TextField>(40, 12, "AB", "mini", BitmapFont::NATIVE_SIZE, 0x336699);
    field->setX(10);
    field->setY(20);
    field->setBorder(true);
    framework.stage()->addChild(field);
    // The border's four solid quads share the glyphs' batch, tinted in the text's colour.
    auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // Two glyphs plus one quad for each side of the border. They fit in one draw despite being
    // solid, and the outline stretches the bounds to the full box at the field's position.
    EXPECT_EQ(draws[0].numQuads, 2 + 4);
    EXPECT_EQ(draws[0].bounds, (Rectangle{10, 20, 40, 12}));
    EXPECT_TRUE(draws[0].tinted);

    field->setBorder(false);
    draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].numQuads, 2);
    // Without the border the bounds shrink to the glyphs, which do not fill the box.
    EXPECT_NE(draws[0].bounds, (Rectangle{10, 20, 40, 12}));
}

TEST_F(TextFieldTest, AFlattenedParentBakesTheLatestText)
{
    auto parent = std::make_shared<DisplayObjectContainer>();
    auto field = std::make_shared<TextField>(100, 20, "AB");
    parent->addChild(field);
    framework.stage()->addChild(parent);
    // No frame is drawn between this and flatten(), so flattening itself has to pick up the
    // pending text. Stale content would give 2 quads instead of 4.
    field->setText("ABCD");
    parent->flatten();
    EXPECT_EQ(draw().at(0).numQuads, 4);
}
