// Three-slice buttons and layout-state buttons, driven by scripted touches.
#include "tindrel/ui/widget/ThreeSliceButton.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/ui/widget/LayoutStateButton.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::SpriteBase;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::LayoutStateButton;
using tindrel::ui::widget::ThreeSliceButton;
using tindrel::ui::widget::ThreeSliceSprite;

namespace {

const std::string THREE_BUTTON = "com.quorvane.tindrel.ui.widget.ThreeSliceButton";
const std::string LAYOUT_BUTTON = "com.quorvane.tindrel.ui.widget.LayoutStateButton";
const std::string THREE = "com.quorvane.tindrel.ui.widget.ThreeSliceSprite";
const std::string QUAD = "com.quorvane.tindrel.ui.widget.QuadSprite";
const std::string ENGINE_TEXT = "com.quorvane.tindrel.ui.widget.TextField";

class SliceButtonTest : public TouchWorld, public testing::Test {
  protected:
    SliceButtonTest() { assets->add("pill", 60, 40); }

    static std::string slice(const std::string& id, int width)
    {
        return R"({"classType": ")" + THREE + R"(", "id": ")" + id + R"(", "sliceAsset": "pill", "sliceStart": 20,
                 "sliceEnd": 40, "width": )" + std::to_string(width) + "}";
    }
};

} // namespace

TEST_F(SliceButtonTest, EachStateShowsItsSliceAndTheDownSizeKeySizesTheDownSlice)
{
    const auto b = build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b",
        "downAssetWidth": 240, "items": [)" + slice("upSlice", 180) + "," + slice("downSlice", 180) + "]}");
    ASSERT_NE(b, nullptr);
    stage->addChild(b);
    const auto up = b->getLayoutItem<ThreeSliceSprite>("upSlice");
    const auto down = b->getLayoutItem<ThreeSliceSprite>("downSlice");
    EXPECT_EQ(up->width(), 180);
    EXPECT_EQ(down->width(), 240);
    EXPECT_TRUE(up->visible());
    EXPECT_FALSE(down->visible());
    EXPECT_EQ(b->getChildIndex(b->textField().get()), b->numChildren() - 1);

    const auto triggers = countTriggers(*b);
    touch("began", 10, 10);
    EXPECT_EQ(b->state(), 2);
    EXPECT_FALSE(up->visible());
    EXPECT_TRUE(down->visible());
    touch("ended", 10, 10);
    EXPECT_EQ(b->state(), 0);
    EXPECT_TRUE(up->visible());
    EXPECT_FALSE(down->visible());
    EXPECT_EQ(*triggers, 1);
}

TEST_F(SliceButtonTest, AnUpSliceAloneStaysVisibleThroughAPress)
{
    const auto b = build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b", "items": [)" +
                                           slice("upSlice", 100) + "]}");
    stage->addChild(b);
    const auto triggers = countTriggers(*b);
    touch("began", 10, 10);
    EXPECT_EQ(b->state(), 0);
    EXPECT_TRUE(b->getLayoutItem("upSlice")->visible());
    touch("ended", 10, 10);
    EXPECT_EQ(*triggers, 1);
}

TEST_F(SliceButtonTest, AThreeSliceButtonNeedsAThreeSliceUpSlice)
{
    EXPECT_THAT(
        [&] {
            build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b", "items": [
                {"classType": ")" + QUAD + R"(", "id": "upSlice"}]})");
        },
        ThrowsMessage<Error>(StrEq("You must specify a ThreeSlice called upSlice. The rest are optional.")));
}

TEST_F(SliceButtonTest, ALayoutStateButtonBuildsItsStateTreeAnewAtEveryStateChange)
{
    const auto b = build<LayoutStateButton>(R"({"classType": ")" + LAYOUT_BUTTON + R"(", "id": "b",
        "upStateLayout": {"layout": {"classType": ")" + QUAD + R"(", "id": "face", "width": 80, "height": 30,
            "items": [{"classType": ")" + ENGINE_TEXT + R"(", "id": "label", "width": 80, "height": 30}]}}})");
    ASSERT_NE(b, nullptr);
    stage->addChild(b);
    const auto first = b->currentStateTree();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "widget_face");
    EXPECT_EQ(b->getChildIndex(first.get()), b->numChildren() - 1);
    b->getLayoutItem<tindrel::ui::widget::TextField>("face.label")->setText("changed by code");

    const auto triggers = countTriggers(*b);
    touch("began", 10, 10);
    EXPECT_EQ(b->state(), 2);
    const auto pressed = b->currentStateTree();
    EXPECT_NE(pressed, first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(b->getLayoutItem<tindrel::ui::widget::TextField>("face.label")->text(), "");
    touch("ended", 10, 10);
    EXPECT_EQ(b->state(), 0);
    EXPECT_NE(b->currentStateTree(), pressed);
    EXPECT_EQ(*triggers, 1);
    EXPECT_EQ(b->numChildren(), 1) << "exactly one state tree";
}

TEST_F(SliceButtonTest, ALayoutStateButtonWithoutAnUpLayoutIsRefusedBeforeAnyStateLayoutIsRead)
{
    EXPECT_THAT(
        [&] {
            build<LayoutStateButton>(R"({"classType": ")" + LAYOUT_BUTTON +
                                     R"(", "id": "b", "downStateLayout": "not a layout record"})");
        },
        ThrowsMessage<Error>(StrEq("Sprite b is missing required paramater: upStateLayout")));
}
