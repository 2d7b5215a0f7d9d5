// The part kinds of a puppet taking their keyframes.
#include <gtest/gtest.h>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/NullTexture.hpp"
#include "tindrel/animation/puppet/ContainerComponent.hpp"
#include "tindrel/animation/puppet/PixelComponent.hpp"
#include "tindrel/animation/puppet/ScreenTintComponent.hpp"
#include "tindrel/animation/puppet/SpriteComponent.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using namespace tindrel::animation::puppet;
using platform::display::Matrix;
using platform::display::NullTexture;
using platform::display::Point;
using platform::display::Rectangle;

namespace {

// The defaults are neutral: a white, opaque multiplier and no offset, so a test names just the
// values it is about.
AnimationFrame shownFrame(Matrix matrix, int layer = 0, std::uint32_t multiplier = 0xFFFFFFFF, std::uint32_t offset = 0)
{
    AnimationFrame frame;
    frame.matrix = matrix;
    frame.layer = layer;
    frame.hidden = false;
    frame.frameIndex = 0;
    frame.colorMultiplier = multiplier;
    frame.colorOffset = offset;
    return frame;
}

TEST(PartKindsTest, ASpritePartTurnsAndScalesAboutItsOrigin)
{
    // The origin is given as a fraction of the texture's size: half of 100 is 50, the whole of 60
    // is 60.
    SpriteComponent part(std::make_shared<NullTexture>(100, 60), Point{0.5, 1}, std::string("arm"));
    EXPECT_EQ(part.originX(), 50);
    EXPECT_EQ(part.originY(), 60);
    EXPECT_EQ(part.tag(), "arm");

    struct Case {
        Matrix matrix;
        Point topLeft;
    };
    // The corner lies one scaled origin before the keyframe's position: 200 - 50 and 300 - 60 at
    // scale 1, 200 - 100 and 300 - 120 at scale 2.
    const Case cases[] = {{Matrix{1, 0, 0, 1, 200, 300}, {150, 240}}, {Matrix{2, 0, 0, 2, 200, 300}, {100, 180}}};
    for (const Case& c : cases) {
        const AnimationFrame frame = shownFrame(c.matrix, 4, 0x80FF0000, 0x00102030);
        // Both frames go to the same part, so the second would come out wrong if it were added to
        // the first instead of replacing it.
        part.applyFrame(&frame);
        EXPECT_EQ(part.transformationMatrix().transformPoint(0, 0), c.topLeft);
        EXPECT_EQ(part.transformationMatrix().transformPoint(50, 60), (Point{200, 300}));
        EXPECT_EQ(frame.matrix, c.matrix) << "the keyframe's own matrix stays";
    }
    EXPECT_TRUE(part.visible());
    EXPECT_EQ(part.layer(), 4);
    EXPECT_EQ(part.colorMultiplier(), 0x80FF0000u);
    // Image's own getter is named because the part's colorOffset hides it, and the two hold
    // different values.
    EXPECT_EQ(part.Image::colorOffset(), 0x00102030u);
    EXPECT_EQ(part.colorOffset(), 0u) << "the part's own offset is a stored value only";
}

TEST(PartKindsTest, AHiddenKeyframeAfterAShownOneKeepsTheLayerAndTheTransform)
{
    SpriteComponent sprite(std::make_shared<NullTexture>(10, 10));
    ContainerComponent container;
    PixelComponent pixel(1, 0xFFFFFFFF);
    IComponent* parts[] = {&sprite, &container, &pixel};
    const AnimationFrame shown = shownFrame(Matrix{1, 0, 0, 1, 30, 40}, 7);
    // The hidden frame has another matrix and layer on purpose, so that taking either from it
    // would fail the checks.
    AnimationFrame hidden = shownFrame(Matrix{3, 0, 0, 3, 0, 0}, 1);
    hidden.hidden = true;
    for (IComponent* part : parts) {
        part->applyFrame(&shown);
        const Matrix before = part->displayObject().transformationMatrix();
        part->applyFrame(&hidden);
        EXPECT_FALSE(part->displayObject().visible());
        EXPECT_EQ(part->layer(), 7);
        EXPECT_EQ(part->displayObject().transformationMatrix(), before);
        // The part is shown again first; otherwise a null frame that did nothing would pass.
        part->applyFrame(&shown);
        part->applyFrame(nullptr);
        EXPECT_FALSE(part->displayObject().visible());
        EXPECT_EQ(part->layer(), 7);
    }
}

TEST(PartKindsTest, APixelPartOfScaleAQuarterIsAFourPixelSquareCentredOnItsKeyframe)
{
    PixelComponent pixel(0.25, 0x40336699);
    EXPECT_EQ(pixel.width(), 4);
    EXPECT_EQ(pixel.height(), 4);
    // The top byte, 0x40, is not part of the colour.
    EXPECT_EQ(pixel.color(), 0x336699u);
    const AnimationFrame frame = shownFrame(Matrix{1, 0, 0, 1, 20, 30}, 0, 0x80FFFFFF);
    pixel.applyFrame(&frame);
    // The middle of the 4 by 4 square, not its corner, lands on the keyframe's position.
    EXPECT_EQ(pixel.transformationMatrix().transformPoint(2, 2), (Point{20, 30}));
    // The opacity is the multiplier's 0x80, 128 of 255; the 0x40 given at construction does not
    // enter into it.
    EXPECT_NEAR(pixel.alpha(), 128.0 / 255, 1e-9);
    EXPECT_EQ(pixel.transformMatrix(), std::nullopt);
}

TEST(PartKindsTest, AContainerPartTakesItsOpacityFromTheMultipliersAlpha)
{
    ContainerComponent container;
    for (const auto& [multiplier, opacity] : {std::pair{0x00FFFFFFu, 0.0}, std::pair{0xFFFFFFFFu, 1.0}}) {
        const AnimationFrame frame = shownFrame(Matrix{1, 0, 0, 1, 5, 6}, 0, multiplier);
        container.applyFrame(&frame);
        // Full transparency does not hide the part: visibility follows the keyframe's hidden flag.
        EXPECT_TRUE(container.visible());
        EXPECT_EQ(container.alpha(), opacity);
        EXPECT_EQ(container.transformationMatrix(), (Matrix{1, 0, 0, 1, 5, 6}));
    }
    // The multiplier gives its alpha and is not kept as a colour.
    EXPECT_EQ(container.color(), 1u);
    EXPECT_EQ(container.colorOffset(), 0u);
}

TEST(PartKindsTest, ATintAddsItsMultiplierAndOffsetChannelByChannel)
{
    tindrel::ui::testing::SpriteEnvironment environment;
    ScreenTintComponent tint;
    // Sums are capped at 255: alpha 0xC8 + 0x64 is 300 and red 0x80 + 0xA0 is 288, so both become
    // 0xFF. Green gives 0x60 + 0x10 = 0x70 and blue 0x40 + 0x20 = 0x60.
    const AnimationFrame bright = shownFrame(Matrix{}, 2, 0xC8806040, 0x64A01020);
    tint.applyFrame(&bright);
    EXPECT_EQ(tint.tint()->alpha(), 1.0);
    EXPECT_EQ(tint.tint()->color(), 0xFF7060u);
    EXPECT_TRUE(tint.tint()->visible());

    const AnimationFrame clear = shownFrame(Matrix{}, 2, 0x00FFFFFF, 0x00000000);
    tint.applyFrame(&clear);
    EXPECT_TRUE(tint.visible());
    // With a summed alpha of 0 the inner tint is switched off while the part itself stays visible.
    EXPECT_FALSE(tint.tint()->visible());
    // The sum is taken again at once, without a new keyframe: alpha 0 + 0x10 is enough to show the
    // tint.
    tint.setColorOffset(0x10000000);
    EXPECT_TRUE(tint.tint()->visible());
    EXPECT_EQ(tint.color(), 0x00FFFFFFu);
}

TEST(PartKindsTest, ATintInAMirroredHalfScalePuppetStillCoversTheScreen)
{
    tindrel::ui::testing::SpriteEnvironment environment;
    auto root = std::make_shared<tindrel::ui::SpriteBase>();
    auto puppet = std::make_shared<tindrel::ui::SpriteBase>();
    puppet->setX(400);
    puppet->setY(300);
    // To cover the screen, the tint must undo this placement. In the puppet's space the screen
    // runs from x = 800 to -1760, since (0 - 400) / -0.5 = 800, and from y = -600 to 1000.
    puppet->setScaleX(-0.5);
    puppet->setScaleY(0.5);
    root->addChild(puppet);
    auto tint = std::make_shared<ScreenTintComponent>();
    puppet->addChild(tint);
    const AnimationFrame frame = shownFrame(Matrix{1, 0, 0, 1, 30, 10}, 0, 0xFF000000);
    tint->applyFrame(&frame);
    // Measured in the root's space, where the mirrored rectangle must again start at 0 and have a
    // positive width.
    const Rectangle covered = tint->tint()->getBounds(root.get());
    EXPECT_NEAR(covered.x, 0, 1e-9);
    EXPECT_NEAR(covered.y, 0, 1e-9);
    EXPECT_NEAR(covered.width, 1280, 1e-9);
    EXPECT_NEAR(covered.height, 800, 1e-9);
}

} // namespace
