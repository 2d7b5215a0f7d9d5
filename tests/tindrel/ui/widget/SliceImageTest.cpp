// Nine-slice borders and three-slice sprites, in their image and piece forms.
#include "tindrel/ui/widget/NineSliceBorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/ThreeSliceSprite.hpp"

using platform::display::Rectangle;
using platform::runtime::Error;
using testing::MatchesRegex;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::SpriteBase;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::NineSliceBorder;
using tindrel::ui::widget::ThreeSliceSprite;

namespace {

const std::string NINE = "com.quorvane.tindrel.ui.widget.NineSliceBorder";
const std::string THREE = "com.quorvane.tindrel.ui.widget.ThreeSliceSprite";
const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";

// Checks where pieces and centre images are placed, using textures of known size. Nothing is put
// on a stage, as sizes and positions can be read as soon as the layout is built.
class SliceImageTest : public testing::Test {
  protected:
    // The expected rectangles below are worked out from these sizes. The corner is 10 wide but 12
    // high, so a mix-up of the two axes shows in the results.
    SliceImageTest()
    {
        env.assets->add("frame", 30, 30);
        env.assets->add("corner", 10, 12);
        env.assets->add("edge", 8, 8);
        env.assets->add("centre", 64, 64);
        env.assets->add("bar", 60, 40);
        env.assets->add("cap20", 20, 16);
        env.assets->add("cap30", 30, 16);
        env.assets->add("cap25", 16, 25);
    }
    // Gives null when the root turns out to be of another class than T, as the cast is a dynamic
    // one.
    template <class T> std::shared_ptr<T> build(const std::string& itemJson)
    {
        // Each build gets a name of its own, so a test can build two sprites without the second
        // layout replacing the first.
        const std::string name = "slice" + std::to_string(++_built);
        env.storeRoot(name, itemJson);
        return std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
    }
    /// The eight border pieces, corners of "corner" and edges of "edge".
    static std::string pieces(const std::vector<std::string>& ids = {"borderTopLeft", "borderTop", "borderTopRight",
                                                                      "borderLeft", "borderRight", "borderBottomLeft",
                                                                      "borderBottom", "borderBottomRight"})
    {
        std::string items;
        for (const auto& id : ids) {
            // The name test alone also matches "borderLeft" and "borderRight", which are edges, so
            // they are taken out again below. "borderTopLeft" gives "corner"; "borderLeft" matches
            // both tests and gives "edge"; "borderTop" matches neither and gives "edge".
            const bool corner = id.find("Left") != std::string::npos || id.find("Right") != std::string::npos;
            const bool edge = id == "borderLeft" || id == "borderRight";
            items += std::string(items.empty() ? "" : ",") + R"({"classType": ")" + SPRITE + R"(", "id": ")" + id +
                     R"(", "asset": ")" + (corner && !edge ? "corner" : "edge") + R"("})";
        }
        return R"("items": [)" + items + "]";
    }
    // The position is relative to the border, not to a stage. The id has to exist, because the
    // piece is used without a null check.
    static Rectangle place(const SpriteBase& border, const std::string& id)
    {
        const auto piece = border.getLayoutItem(id);
        return {piece->x(), piece->y(), piece->width(), piece->height()};
    }

    LayoutEnvironment env;

  private:
    // Raised before use, so the first layout is "slice1".
    int _built = 0;
};

} // namespace

TEST_F(SliceImageTest, ANineSliceImageWithoutSlicesTakesTheWholeTextureAsItsCentre)
{
    const auto border =
        build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "n", "sliceAsset": "frame", "width": 300})");
    ASSERT_NE(border->scaleNineImage(), nullptr);
    EXPECT_EQ(border->scaleNineImage()->centre(), (Rectangle{0, 0, 30, 30}));
    EXPECT_EQ(border->width(), 300);
    // Only the width was given, so the height stays that of the texture.
    EXPECT_EQ(border->height(), 30);
    // The single-image form has no inner rectangle and no separate centre image; both belong to
    // the form made of pieces.
    EXPECT_FALSE(border->innerBounds().has_value());
    EXPECT_EQ(border->image(), nullptr);
}

TEST_F(SliceImageTest, APieceBorderLaysItsPiecesOutAroundTheInnerRectangle)
{
    const auto border =
        build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "n", "width": 200, "height": 100, )" +
                               pieces() + "}");
    ASSERT_NE(border, nullptr);
    // Corners keep their 10 x 12 and the edges fill what is left: 200 - 10 - 10 = 180 across and
    // 100 - 12 - 12 = 76 down. The right and bottom edges start where their corners start, at 190
    // and 88. Being only 8 thick, they end at 198 and 96, short of the outer size.
    const struct {
        const char* id;
        Rectangle at;
    } expected[] = {
        {"borderTopLeft", {0, 0, 10, 12}},     {"borderTop", {10, 0, 180, 8}},     {"borderTopRight", {190, 0, 10, 12}},
        {"borderLeft", {0, 12, 8, 76}},        {"borderRight", {190, 12, 8, 76}},  {"borderBottomLeft", {0, 88, 10, 12}},
        {"borderBottom", {10, 88, 180, 8}},    {"borderBottomRight", {190, 88, 10, 12}},
    };
    for (const auto& [id, at] : expected)
        EXPECT_EQ(place(*border, id), at) << id;
    // The inner rectangle is set by the corners and not by the thinner edges, so it starts at (10,
    // 12) and not at (8, 8).
    EXPECT_EQ(border->innerBounds(), (Rectangle{10, 12, 180, 76}));
}

TEST_F(SliceImageTest, TheCentreImageSpansTheInnerRectangleWithItsOverdrawAndTilesByFractions)
{
    const auto border = build<NineSliceBorder>(
        R"({"classType": ")" + NINE + R"(", "id": "n", "width": 200, "height": 100, "asset": "centre",
            "tileUVs": true, "overdraw": {"x": -2, "y": -2, "width": 4, "height": 4}, )" +
        pieces() + "}");
    const auto centre = border->image();
    ASSERT_NE(centre, nullptr);
    // The overdraw is added to the inner rectangle value by value: 10 - 2, 12 - 2, 180 + 4 and 76
    // + 4.
    EXPECT_EQ((Rectangle{centre->x(), centre->y(), centre->width(), centre->height()}), (Rectangle{8, 10, 184, 80}));
    // Tiling follows the drawn size, overdraw included, over the 64 pixel texture: 184 / 64 =
    // 2.875 and 80 / 64 = 1.25. The last repeat may be cut off.
    EXPECT_DOUBLE_EQ(centre->texCoords(1).x, 2.875);
    EXPECT_DOUBLE_EQ(centre->texCoords(2).y, 1.25);
    // The centre is the first child, so the pieces are drawn over the part that reaches under
    // them.
    EXPECT_EQ(border->getChildIndex(centre.get()), 0);
}

TEST_F(SliceImageTest, ABorderWithoutPiecesCoversItsWholeSize)
{
    const auto border = build<NineSliceBorder>(
        R"({"classType": ")" + NINE + R"(", "id": "n", "width": 200, "height": 100, "asset": "centre"})");
    EXPECT_EQ(border->innerBounds(), (Rectangle{0, 0, 200, 100}));
    const auto centre = border->image();
    EXPECT_EQ((Rectangle{centre->x(), centre->y(), centre->width(), centre->height()}), (Rectangle{0, 0, 200, 100}));
    // A new width lays the border out again and resizes the centre image already held here,
    // without making another.
    border->setWidth(150);
    EXPECT_EQ(border->innerBounds(), (Rectangle{0, 0, 150, 100}));
    EXPECT_EQ(centre->width(), 150);
}

TEST_F(SliceImageTest, AnIncompleteSetOfBorderPiecesIsRefusedByName)
{
    EXPECT_THAT(
        [&] {
            // Three of the eight are given. The message must list the other five, in the same
            // order as the default list in pieces().
            build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "n", "width": 200, "height": 100, )" +
                                   pieces({"borderTopLeft", "borderTop", "borderRight"}) + "}");
        },
        ThrowsMessage<Error>(StrEq("NineSliceBorder n needs all eight border pieces; missing: borderTopRight, "
                                   "borderLeft, borderBottomLeft, borderBottom, borderBottomRight")));
}

TEST_F(SliceImageTest, AMissingSliceTextureIsTheSpriteBasesTextureError)
{
    // The memory figures differ from run to run, so the message is matched by pattern. The
    // brackets that belong to the text are escaped, as the pattern has to fit the whole message.
    const std::string error = R"(SpriteBase :: Texture \[ nowhere \] is null! \[[0-9.]+MB total memory used / )"
                              R"([0-9.]+MB free memory\])";
    EXPECT_THAT([&] { build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "n", "sliceAsset": "nowhere"})"); },
                ThrowsMessage<Error>(MatchesRegex(error)));
    EXPECT_THAT([&] { build<ThreeSliceSprite>(R"({"classType": ")" + THREE + R"(", "id": "t", "sliceAsset": "nowhere"})"); },
                ThrowsMessage<Error>(MatchesRegex(error)));
}

TEST_F(SliceImageTest, AHorizontalThreeSliceImageIsNeverNarrowerThanItsTexture)
{
    const auto bar = build<ThreeSliceSprite>(
        R"({"classType": ")" + THREE + R"(", "id": "t", "sliceAsset": "bar", "sliceStart": 20, "sliceEnd": 40})");
    ASSERT_NE(bar->scaleThreeImage(), nullptr);
    EXPECT_EQ(bar->scaleThreeImage()->firstRegionSize(), 20);
    EXPECT_EQ(bar->scaleThreeImage()->secondRegionSize(), 20);
    // The limit holds only along the direction of the slices. A width of 30 is raised to the
    // texture's 60, while a height of 20 is accepted although the texture is 40 high.
    bar->setWidth(30);
    EXPECT_EQ(bar->width(), 60);
    bar->setHeight(20);
    EXPECT_EQ(bar->height(), 20);
    bar->setWidth(250);
    EXPECT_EQ(bar->width(), 250);
    EXPECT_FALSE(bar->innerBounds().has_value());

    const auto vertical = build<ThreeSliceSprite>(R"({"classType": ")" + THREE +
                                                  R"(", "id": "v", "sliceAsset": "bar", "orientation": "vertical",
                                                  "sliceStart": 10, "sliceEnd": 30})");
    // For a vertical sprite the axes change places: the height cannot go below 40, but a width of
    // 20 is accepted under the texture's 60.
    vertical->setHeight(10);
    EXPECT_EQ(vertical->height(), 40);
    vertical->setWidth(20);
    EXPECT_EQ(vertical->width(), 20);
}

TEST_F(SliceImageTest, HorizontalCapsSitAtBothEndsWithTheInnerRectangleOnePixelIntoEach)
{
    const auto bar = build<ThreeSliceSprite>(R"({"classType": ")" + THREE +
                                             R"(", "id": "t", "width": 200, "height": 16, "asset": "centre",
                                             "tileUVs": true, "items": [
        {"classType": ")" + SPRITE + R"(", "id": "borderLeft", "asset": "cap20"},
        {"classType": ")" + SPRITE + R"(", "id": "borderRight", "asset": "cap30"}]})");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(place(*bar, "borderLeft"), (Rectangle{0, 0, 20, 16}));
    // The caps keep their own widths, so the right one starts at 200 - 30 = 170.
    EXPECT_EQ(place(*bar, "borderRight"), (Rectangle{170, 0, 30, 16}));
    // The middle is 200 - 20 - 30 = 150 wide and reaches one pixel under each cap, which gives a
    // start of 19 and a width of 152.
    EXPECT_EQ(bar->innerBounds(), (Rectangle{19, 0, 152, 16}));
    const auto centre = bar->image();
    EXPECT_EQ((Rectangle{centre->x(), centre->y(), centre->width(), centre->height()}), (Rectangle{19, 0, 152, 16}));
    // Unlike the nine-slice border, the fraction is dropped: 152 / 64 = 2.375 becomes 2, and 16 /
    // 64 = 0.25 becomes 0.
    EXPECT_EQ(centre->texCoords(1).x, 2) << "whole repeats only";
    EXPECT_EQ(centre->texCoords(2).y, 0);

    // Caps wider together than the bar: no middle, the right cap at the left cap's width.
    bar->setWidth(40);
    // The caps need 20 + 30 = 50 of the 40 there are. Placing the right cap from the far end would
    // put it at 10, over the left one, so it goes to 20 and sticks out beyond the bar.
    EXPECT_EQ(place(*bar, "borderRight").x, 20);
    // A middle of 0 plus the one pixel under each cap leaves a width of 2.
    EXPECT_EQ(bar->innerBounds(), (Rectangle{19, 0, 2, 16}));
}

TEST_F(SliceImageTest, VerticalCapsSitAtTopAndBottomWithoutOverlap)
{
    // The caps keep the ids "borderLeft" and "borderRight" in a vertical sprite, where they mean
    // the top and the bottom one.
    const auto bar = build<ThreeSliceSprite>(R"({"classType": ")" + THREE +
                                             R"(", "id": "t", "width": 16, "height": 300, "orientation": "vertical",
                                             "items": [
        {"classType": ")" + SPRITE + R"(", "id": "borderLeft", "asset": "cap25"},
        {"classType": ")" + SPRITE + R"(", "id": "borderRight", "asset": "cap25"}]})");
    EXPECT_EQ(place(*bar, "borderLeft"), (Rectangle{0, 0, 16, 25}));
    EXPECT_EQ(place(*bar, "borderRight"), (Rectangle{0, 275, 16, 25}));
    // Here the middle stops exactly at the caps: it starts at 25 and is 300 - 25 - 25 = 250 high,
    // without the extra pixel of the horizontal form.
    EXPECT_EQ(bar->innerBounds(), (Rectangle{0, 25, 16, 250}));
}

TEST_F(SliceImageTest, OneCapWithoutTheOtherIsRefused)
{
    EXPECT_THAT(
        [&] {
            // A sprite with no caps at all is allowed, so the error comes from having just one.
            // The message gives the sprite's name, "widget_t", where the nine-slice error gives
            // the bare id.
            build<ThreeSliceSprite>(R"({"classType": ")" + THREE + R"(", "id": "t", "width": 200, "items": [
                {"classType": ")" + SPRITE + R"(", "id": "borderLeft", "asset": "cap20"}]})");
        },
        ThrowsMessage<Error>(StrEq("ThreeSliceSprite widget_t needs both caps; missing: borderRight")));
}
