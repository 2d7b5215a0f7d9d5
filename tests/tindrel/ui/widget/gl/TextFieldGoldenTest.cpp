// Engine text fields on the GPU stage: rendered text before and after a lost GPU context, and
// composed text in the bitmap fonts the build bakes, each compared with a golden image.
#include "tindrel/ui/widget/TextField.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;
using tindrel::ui::widget::TextField;

namespace {

// Loads a baked font from two files with the same stem, the .fnt description and the .png page. It
// uploads the page through the current framework, so a test has to create its Framework first.
std::shared_ptr<BitmapFont> bakedFont(const std::string& stem)
{
    const std::string base = std::string(RIVETFALL_BAKED_FONTS_DIR) + "/" + stem;
    std::ifstream in(base + ".fnt");
    std::stringstream xml;
    xml << in.rdbuf();
    const auto texture = GLTexture::fromBitmap(*Framework::current()->context(), PngCodec::readFile(base + ".png"));
    return std::make_shared<BitmapFont>(texture, xml.str());
}

// The field goes on the stage at once and is also returned, so callers can still change its
// alignment, border or scaling before the frame is drawn.
std::shared_ptr<TextField> addField(Stage& stage, double x, double y, int width, int height, const std::string& text,
                                    const std::string& font, double size, std::uint32_t color)
{
    auto field = std::make_shared<TextField>();
    field->setup(width, height, text, font, size, color);
    field->setX(x);
    field->setY(y);
    stage.addChild(field);
    return field;
}

} // namespace

TEST(TextFieldGoldenTest, RenderedTextDrawnAgainAfterALostContextLooksTheSame)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 240, 140});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    // Text data kept in static storage outlives a single test. Clearing it first keeps fonts or
    // textures from an earlier framework out of this one.
    TextField::disposeStaticData();
    Stage& stage = *framework.stage();
    const auto title = addField(stage, 10, 8, 220, 30, "Rivetfall", "DejaVu Sans", 22, 0xFFE070);
    title->setBorder(true);
    const auto left = addField(stage, 10, 46, 105, 50, "Left and top, wrapped in its box", "Arial", 12, 0xFFFFFF);
    left->setHAlign("left");
    left->setVAlign("top");
    left->setBorder(true);
    const auto right = addField(stage, 125, 46, 105, 50, "Bottom right", "DejaVu Sans", 13, 0x80FF80);
    right->setHAlign("right");
    right->setVAlign("bottom");
    right->setBold(true);
    right->setBorder(true);
    // Text of size 30 is too long for a box of 220 x 28, so this field depends on the automatic
    // scaling set below.
    const auto scaled = addField(stage, 10, 104, 220, 28, "Shrunk until this long line fits", "DejaVu Sans", 30,
                                 0xFF8080);
    scaled->setAutoScale(true);
    scaled->setBorder(true);
    // Makes sure the field really takes the rendered path. With a bitmap font in its place, the
    // test would no longer cover what happens to rendered text after a lost context.
    ASSERT_TRUE(title->isRenderedText());

    framework.drawFrame();
    const BitmapData before = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(before, gltest::fixturePath("golden/gl_engine_text_fields.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;

    // The textures are lost with the context, so the next draw has to bring the text back without
    // any call on the fields.
    framework.simulateContextLoss();
    framework.drawFrame();
    const BitmapData after = Screenshot::capture(*framework.context());
    // Compares with this run's own first picture and not with the golden file, since what matters
    // here is that the two draws agree.
    const auto same = GoldenImage::compare(after, before, 0, 0);
    EXPECT_TRUE(same.matches) << same.message;
    // Done while the framework still exists, as it is a local object that goes away at the end of
    // the test.
    TextField::disposeStaticData();
}

TEST(TextFieldGoldenTest, TextInTheBakedBitmapFontsMatchesItsGoldenImage)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 260, 150});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    TextField::disposeStaticData();
    for (const char* stem : {"dejavu_sans_16", "dejavu_sans_32", "liberation_sans_bold_24"})
        TextField::registerBitmapFont(bakedFont(stem), stem);
    // "Game" at 20 and below is the 16-pixel bake, above it the 32-pixel one.
    TextField::mapBitmapFontSize("Game", "dejavu_sans_16", 0, 20);
    // With these two ranges, the fields of size 16 and 12 below use the 16 pixel bake and the one
    // of size 32 the larger bake.
    TextField::mapBitmapFontSize("Game", "dejavu_sans_32", 21, 64);

    Stage& stage = *framework.stage();
    const auto small = addField(stage, 10, 6, 240, 24, "Baked at 16: AVAWAY Tokyo", "Game", 16, 0xFFFFFF);
    small->setHAlign("left");
    const auto big = addField(stage, 10, 34, 240, 40, "Rivetfall 32", "Game", 32, 0xFFE070);
    // Names the font by the stem it was registered under, so no size mapping is involved.
    const auto bold = addField(stage, 10, 80, 240, 30, "Bold 24: 1234567890", "liberation_sans_bold_24", 24, 0x80FF80);
    bold->setHAlign("right");
    const auto wrapped =
        addField(stage, 10, 112, 240, 34, "Wrapped small text across two lines of the box", "Game", 12, 0xA0C0FF);
    wrapped->setBorder(true);
    // If a font name were not found among the bitmap fonts, the text could not count as composed.
    // These checks report that before any image is compared.
    ASSERT_FALSE(small->isRenderedText());
    ASSERT_FALSE(big->isRenderedText());
    ASSERT_FALSE(bold->isRenderedText());

    framework.drawFrame();
    const BitmapData frame = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(frame, gltest::fixturePath("golden/gl_baked_font_text.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    TextField::disposeStaticData();
}
