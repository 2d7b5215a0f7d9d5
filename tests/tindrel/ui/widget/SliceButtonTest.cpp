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

// Buttons are built from JSON and put on the stage at its origin, so a touch at (10, 10) lands
// inside them. The asserts read state() as 2 while a press is shown and 0 at rest.
class SliceButtonTest : public TouchWorld, public testing::Test {
  protected:
    // The texture has to be registered before a test builds a layout, since slice() refers to it
    // by name.
    SliceButtonTest() { assets->add("pill", 60, 40); }

    // Returns one JSON object without a trailing comma, so a caller that lists several joins them
    // itself. The cuts at 20 and 40 divide the 60 pixel texture into three parts of 20.
    static std::string slice(const std::string& id, int width)
    {
        return R"({"classType": ")" + THREE + R"(", "id": ")" + id + R"(", "sliceAsset": "pill", "sliceStart": 20,
                 "sliceEnd": 40, "width": )" + std::to_string(width) + "}";
    }
};

} // namespace

TEST_F(SliceButtonTest, EachStateShowsItsSliceAndTheDownSizeKeySizesTheDownSlice)
{
    // Both slices ask for a width of 180. The button's own "downAssetWidth" overrides that for the
    // down slice alone, so the two widths can be told apart below.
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
    // The last child is drawn on top, so the label is not covered by whichever slice is showing.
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
    // Read after the release, so this is the total for the whole press: one trigger, not one for
    // each state change.
    EXPECT_EQ(*triggers, 1);
}

TEST_F(SliceButtonTest, AnUpSliceAloneStaysVisibleThroughAPress)
{
    const auto b = build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b", "items": [)" +
                                           slice("upSlice", 100) + "]}");
    stage->addChild(b);
    const auto triggers = countTriggers(*b);
    touch("began", 10, 10);
    // With no down slice to show, the button stays in state 0 during the press. The press still
    // counts, as the trigger after the release shows, so state() alone does not tell whether a
    // finger is down.
    EXPECT_EQ(b->state(), 0);
    EXPECT_TRUE(b->getLayoutItem("upSlice")->visible());
    touch("ended", 10, 10);
    EXPECT_EQ(*triggers, 1);
}

TEST_F(SliceButtonTest, AThreeSliceButtonNeedsAThreeSliceUpSlice)
{
    EXPECT_THAT(
        [&] {
            // The id is the right one but the class is not, so a lookup by id alone would find
            // this child and accept it.
            build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b", "items": [
                {"classType": ")" + QUAD + R"(", "id": "upSlice"}]})");
        },
        ThrowsMessage<Error>(StrEq("You must specify a ThreeSlice called upSlice. The rest are optional.")));
}

TEST_F(SliceButtonTest, ALayoutStateButtonBuildsItsStateTreeAnewAtEveryStateChange)
{
    // Only the up layout is given, so the pressed state has to be built from it too. That gives
    // both states the same ids, and "face.label" can be looked up in either.
    const auto b = build<LayoutStateButton>(R"({"classType": ")" + LAYOUT_BUTTON + R"(", "id": "b",
        "upStateLayout": {"layout": {"classType": ")" + QUAD + R"(", "id": "face", "width": 80, "height": 30,
            "items": [{"classType": ")" + ENGINE_TEXT + R"(", "id": "label", "width": 80, "height": 30}]}}})");
    ASSERT_NE(b, nullptr);
    stage->addChild(b);
    // Holding this pointer keeps the old tree alive after the button drops it. A new tree
    // therefore cannot have the same address, and the comparison below proves that it was really
    // built anew.
    const auto first = b->currentStateTree();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "widget_face");
    EXPECT_EQ(b->getChildIndex(first.get()), b->numChildren() - 1);
    // Marks the live tree with something the layout does not contain. If the tree were kept or
    // copied, the text would still be there after the state change.
    b->getLayoutItem<tindrel::ui::widget::TextField>("face.label")->setText("changed by code");

    const auto triggers = countTriggers(*b);
    touch("began", 10, 10);
    EXPECT_EQ(b->state(), 2);
    const auto pressed = b->currentStateTree();
    EXPECT_NE(pressed, first);
    // The old tree is taken off the button, not just hidden.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(b->getLayoutItem<tindrel::ui::widget::TextField>("face.label")->text(), "");
    touch("ended", 10, 10);
    EXPECT_EQ(b->state(), 0);
    // Going back to state 0 builds a third tree and does not bring back the first.
    EXPECT_NE(b->currentStateTree(), pressed);
    EXPECT_EQ(*triggers, 1);
    EXPECT_EQ(b->numChildren(), 1) << "exactly one state tree";
}

TEST_F(SliceButtonTest, ALayoutStateButtonWithoutAnUpLayoutIsRefusedBeforeAnyStateLayoutIsRead)
{
    EXPECT_THAT(
        [&] {
            // Two things are wrong in this record: the up layout is absent and the down layout is
            // a string. The error must be about the first, which shows that the required key is
            // checked before a state layout is parsed.
            build<LayoutStateButton>(R"({"classType": ")" + LAYOUT_BUTTON +
                                     R"(", "id": "b", "downStateLayout": "not a layout record"})");
        },
        ThrowsMessage<Error>(StrEq("Sprite b is missing required paramater: upStateLayout")));
}

TEST_F(SliceButtonTest, AStateLayoutThatLeadsBackToTheLayoutHoldingTheButtonFailsNamingTheChain)
{
    // A layout-state button whose up state is a reference to the given layout.
    const auto button = [](const std::string& id, const std::string& stateLayout) {
        // The outer "layout" key holds the state's item, and the inner one makes that item a
        // reference to a stored layout by name.
        return R"({"classType": ")" + LAYOUT_BUTTON + R"(", "id": ")" + id +
               R"(", "upStateLayout": {"layout": {"layout": ")" + stateLayout + R"(", "id": "face"}}})";
    };
    // Puts the button one level below the root, so a cycle has to be found through a child and not
    // only at the top.
    const auto holder = [](const std::string& items) {
        return R"({"classType": "com.quorvane.tindrel.ui.SpriteBase", "id": "root", "items": [)" + items + "]}";
    };
    // One set of layouts that form a cycle and the exact error expected for it.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> layouts; // the first one is built
        std::string message;
    };
    // In the expected chains a step through a button's state is written as "upStateLayout" between
    // two layout names, while a plain reference has the names side by side. For "page" the chain
    // is page -> card by reference, then upStateLayout back to page.
    const Case cases[] = {
        {"a state layout naming the layout that holds the button",
         {{"menu", holder(button("play", "menu"))}},
         "Cycle of layout references [menu -> upStateLayout -> menu] found in layout: menu"},
        {"a button that is its layout's root",
         {{"lone", button("lone", "lone")}},
         "Cycle of layout references [lone -> upStateLayout -> lone] found in layout: lone"},
        {"two layouts whose buttons show each other",
         {{"outer", holder(button("a", "inner"))}, {"inner", holder(button("b", "outer"))}},
         "Cycle of layout references [outer -> upStateLayout -> inner -> upStateLayout -> outer] found in layout: "
         "outer"},
        {"a cycle through a referenced layout below the button",
         {{"page", holder(R"({"layout": "card", "id": "c"})")}, {"card", holder(button("b", "page"))}},
         "Cycle of layout references [page -> card -> upStateLayout -> page] found in layout: page"},
    };
    for (const auto& c : cases) {
        // All the layouts of a case are stored before the first one is built, because they refer
        // to each other by name. The cases use different names, so one does not replace the
        // layouts of another.
        for (const auto& [name, root] : c.layouts)
            storeRoot(name, root);
        EXPECT_THAT([&] { tindrel::core::LayoutManager::instance().createLayout(c.layouts.front().first); },
                    ThrowsMessage<Error>(StrEq(c.message)))
            << c.name;
    }
}

TEST_F(SliceButtonTest, AStateLayoutHoldingAnotherLayoutStateButtonIsNoCycle)
{
    storeRoot("badge", R"({"classType": ")" + QUAD + R"(", "id": "badge", "width": 20, "height": 20})");
    storeRoot("chip", R"({"classType": ")" + LAYOUT_BUTTON + R"(", "id": "chip",
        "upStateLayout": {"layout": {"layout": "badge", "id": "face"}}})");
    // The same "chip" layout appears twice side by side, and each one leads on to "badge". Only a
    // layout that is still being built further up the chain makes a cycle, so a repeat among
    // siblings must pass.
    const auto b = build<LayoutStateButton>(R"({"classType": ")" + LAYOUT_BUTTON + R"(", "id": "b",
        "upStateLayout": {"layout": {"classType": ")" + QUAD + R"(", "id": "face", "width": 80, "height": 30,
            "items": [{"layout": "chip", "id": "inner"}, {"layout": "chip", "id": "other"}]}}})");
    ASSERT_NE(b, nullptr);
    const auto inner = b->getLayoutItem<LayoutStateButton>("face.inner");
    ASSERT_NE(inner, nullptr);
    // The outer button and the chip both call their tree "face"; asking inner itself finds the
    // chip's own.
    EXPECT_NE(inner->getLayoutItem("face"), nullptr);
    EXPECT_NE(b->getLayoutItem<LayoutStateButton>("face.other"), nullptr);
}
