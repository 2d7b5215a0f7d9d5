/*
 * Checks a sprite that moves groups of its children with a target, each layer by its own share of
 * the target's movement. The fixture stores a layout, builds the sprite from it and supplies the
 * target; a test moves the target, calls update() and reads the children's positions. Each update
 * works from the positions the layout gave, not from the last result.
 */
#include "tindrel/ui/widget/ParallaxSprite.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/Layout.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"

using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::LayoutData;
using tindrel::ui::layout::Layout;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::ParallaxSprite;

namespace {

class ParallaxSpriteTest : public testing::Test {
  protected:
    /// A parallax sprite over a near child "near" at (100, 50), a far one "far" at (10, 20) in
    /// a group "group", and a fixed child; layers and orientation as given.
    std::shared_ptr<ParallaxSprite> build(const std::string& keys)
    {
        // The keys are spliced between the id and the items, so they must be complete members
        // without a comma at either end.
        env.storeRoot("parallax", R"({"classType": "com.quorvane.tindrel.ui.widget.ParallaxSprite", "id": "p", )" +
                                      keys + R"(, "items": [
            {"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "near", "x": 100, "y": 50},
            {"classType": "com.quorvane.tindrel.ui.SpriteBase", "id": "group", "items": [
                {"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "far", "x": 10, "y": 20}]},
            {"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "fixed", "x": 7}]})");
        // Kept in the fixture so that the layout outlives this call; a second build() in one test
        // replaces it.
        layout = std::make_shared<Layout>(LayoutData::getLayoutData("parallax"));
        return std::dynamic_pointer_cast<ParallaxSprite>(layout->create());
    }

    LayoutEnvironment env;
    std::shared_ptr<Layout> layout;
    std::shared_ptr<platform::display::Quad> target = std::make_shared<platform::display::Quad>(1, 1);
};

// The id "missing" names no child and is passed over without an error. "group.far" reaches a child
// inside a group by its path.
const std::string LAYERS =
    R"("layers": [{"items": ["near", "missing"], "ratio": 0.5}, {"items": ["group.far"], "ratio": 0}])";

} // namespace

TEST_F(ParallaxSpriteTest, EachLayerFollowsTheTargetByOneLessItsRatio)
{
    const auto sprite = build(LAYERS);
    ASSERT_NE(sprite, nullptr);
    // Assigning the target moves nothing by itself; the children follow at update().
    sprite->target = target;
    target->setX(-100);
    target->setY(30);
    sprite->update(16);
    const auto near = sprite->getLayoutItem("near");
    const auto far = sprite->getLayoutItem("group.far");
    // A child's place is its start plus the target's times one less the ratio. At ratio 0.5 near
    // gets 100 - 50 = 50 and 50 + 15 = 65; at ratio 0 far takes the full movement, 10 - 100 = -90
    // and 20 + 30 = 50.
    EXPECT_EQ(near->x(), 50);
    EXPECT_EQ(near->y(), 65);
    EXPECT_EQ(far->x(), -90);
    EXPECT_EQ(far->y(), 50);
    EXPECT_EQ(sprite->getLayoutItem("fixed")->x(), 7);

    // -101 + 100 + 50.5 is 49.5: halves round up.
    target->setX(-101);
    sprite->update(16);
    EXPECT_EQ(near->x(), 50);
}

TEST_F(ParallaxSpriteTest, OrientationLimitsTheAxesAndOffsetsShiftTheStarts)
{
    const auto vertical = build(LAYERS + R"(, "orientation": "vertical", "properties": {"offsetX": 5, "offsetY": 4})");
    vertical->target = target;
    target->setX(-100);
    target->setY(10);
    vertical->update(16);
    const auto near = vertical->getLayoutItem("near");
    // The vertical orientation leaves x alone altogether, so offsetX has no effect either. For y
    // the offset is added to the start: 50 + 4 + 10 * 0.5 = 59.
    EXPECT_EQ(near->x(), 100);
    EXPECT_EQ(near->y(), 59);
}

TEST_F(ParallaxSpriteTest, WithoutATargetChildrenStayWhereTheLayoutPutThem)
{
    const auto sprite = build(LAYERS);
    sprite->update(16);
    EXPECT_EQ(sprite->getLayoutItem("near")->x(), 100);
    EXPECT_EQ(sprite->getLayoutItem("group.far")->y(), 20);
}

TEST_F(ParallaxSpriteTest, ALayerWithoutANumberRatioIsRefused)
{
    // The text "half" is not converted to a number. The error comes out of build(), before any
    // update, and names the layer by its index from 0.
    EXPECT_THAT([&] { build(R"("layers": [{"items": ["near"], "ratio": "half"}])"); },
                ThrowsMessage<Error>(StrEq("ParallaxSprite :: Layer 0 of item [p] has no number \"ratio\"")));
}
