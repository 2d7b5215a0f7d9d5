/*
 * Checks a sprite that repeats one texture over an area, above a coloured background quad. The
 * area comes from the repeat counts times the texture size, or from a given fill size, which then
 * decides the counts. Image and background are resized together, and a missing texture stops the
 * setup before any child is added.
 */
#include "tindrel/ui/widget/TiledSprite.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::TiledSprite;

namespace {

class TiledSpriteTest : public testing::Test {
  protected:
    // The texture size of 64 by 32 is the unit for the counts and sizes below.
    TiledSpriteTest() { env.assets->add("textures/bricks.png", 64, 32); }
    std::shared_ptr<TiledSprite> tiled(const std::string& keys)
    {
        auto sprite = std::make_shared<TiledSprite>();
        // The keys are spliced in behind the asset, so they must be empty or start with a comma.
        sprite->setupFromLayout(Value::parse(R"({"id": "wall", "asset": "textures/bricks.png")" + keys + "}"));
        return sprite;
    }

    SpriteEnvironment env;
};

} // namespace

TEST_F(TiledSpriteTest, RepeatCountsSetTheFillFromTheTextureSize)
{
    const auto sprite = tiled(R"(, "repeatX": 3, "repeatY": 2)");
    EXPECT_EQ(sprite->fillWidth(), 192);
    EXPECT_EQ(sprite->fillHeight(), 64);
    EXPECT_EQ(sprite->tiledImage()->width(), 192);
    EXPECT_EQ(sprite->tiledImage()->height(), 64);
    EXPECT_EQ(sprite->bgQuad()->width(), 192);
    EXPECT_EQ(sprite->bgQuad()->height(), 64);
    // The texture repeats rather than stretches: three whole copies across, two down.
    const auto& pieces = sprite->tiledImage()->pieces();
    ASSERT_EQ(pieces.size(), 6u);
    // The last piece is the third across and second down: x is 2 * 64 and y is 1 * 32. Its texture
    // coordinates cover the whole texture.
    EXPECT_EQ(pieces.back().bounds, (platform::display::Rectangle{128, 32, 64, 32}));
    EXPECT_EQ(pieces.back().texCoords, (platform::display::Rectangle{0, 0, 1, 1}));

    sprite->setRepeatX(5);
    EXPECT_EQ(sprite->tiledImage()->width(), 320);
    EXPECT_EQ(sprite->repeatX(), 5);
}

TEST_F(TiledSpriteTest, AFillWidthDerivesTheCount)
{
    const auto sprite = tiled(R"(, "fillWidth": 100, "repeatX": 9)");
    // 100 / 64 is about 1.6, rounded up to 2, and the 9 from the layout is ignored. The image
    // stays 100 wide, so the second copy is cut.
    EXPECT_EQ(sprite->repeatX(), 2);
    EXPECT_EQ(sprite->tiledImage()->width(), 100);
    // Two copies cover 128, so one more pixel needs a third.
    sprite->setFillWidth(129);
    EXPECT_EQ(sprite->repeatX(), 3);
}

TEST_F(TiledSpriteTest, TheBackgroundTakesItsAlphaFromTheColoursTopByte)
{
    const auto tinted = tiled(R"(, "bgColor": "#80FF0000")");
    EXPECT_EQ(tinted->bgQuad()->color(), 0xFF0000U);
    // The top byte 0x80 is 128 of 255.
    EXPECT_DOUBLE_EQ(tinted->bgQuad()->alpha(), 128.0 / 255);
    // Six digits leave the top byte at 0, so the background is invisible even though a colour was
    // given.
    EXPECT_EQ(tiled(R"(, "bgColor": "#FF0000")")->bgQuad()->alpha(), 0);
    EXPECT_EQ(tiled("")->bgQuad()->alpha(), 0);

    // Background lowest, the tiled image above it, and no image of the base's own.
    EXPECT_EQ(tinted->numChildren(), 2);
    EXPECT_EQ(tinted->getChildAt(0), tinted->bgQuad());
    EXPECT_EQ(tinted->getChildAt(1), tinted->tiledImage());
    EXPECT_EQ(tinted->image(), nullptr);
}

TEST_F(TiledSpriteTest, AMissingTextureFailsWithTheSpriteBaseMessage)
{
    auto sprite = std::make_shared<TiledSprite>();
    // The memory figures change from run to run, so only the fixed parts of the message are
    // compared.
    EXPECT_THAT([&] { sprite->setupFromLayout(Value::parse(R"({"id": "w", "asset": "textures/none.png"})")); },
                ThrowsMessage<Error>(AllOf(StartsWith("SpriteBase :: Texture [ textures/none.png ] is null! ["),
                                           HasSubstr("MB total memory used / "), HasSubstr("MB free memory]"))));
    EXPECT_EQ(sprite->numChildren(), 0);
}
