/*
 * Simulated touches drive single toggles, composite toggles and a radio-group container, and the
 * tests then read back the value, the state number, the shown texture, the sounds and the trigger
 * count. The fixture registers textures and writes JSON layouts, which build turns into widgets. A
 * widget has to be on the stage, directly or through a container, before a touch can reach it, so
 * the tests add it first and aim by its position and texture size. In these tests state 0 is the
 * up look, 1 hover and 2 down. The value and the look are checked apart because they can differ,
 * as in a composite toggle that has no down sprite.
 */
#include "tindrel/ui/widget/ToggleButton.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/ui/widget/CompositeToggleButton.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"

using platform::display::DisplayObjectContainer;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::SpriteBase;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::CompositeToggleButton;
using tindrel::ui::widget::ToggleButton;
using tindrel::ui::widget::ToggleContainer;

namespace {

// These names go into the classType field of the JSON layouts, next to the C++ type the test
// passes to build. The two have to be changed together.
const std::string TOGGLE = "com.quorvane.tindrel.ui.widget.ToggleButton";
const std::string COMPOSITE = "com.quorvane.tindrel.ui.widget.CompositeToggleButton";
const std::string CONTAINER = "com.quorvane.tindrel.ui.widget.ToggleContainer";
const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";

class ToggleButtonTest : public TouchWorld, public testing::Test {
  protected:
    ToggleButtonTest()
    {
        // The three looks differ by one pixel in width, so a test can tell from texture()->width()
        // which one is shown: 101 means tg_down. The icons differ the same way, 16 for off and 24
        // for on.
        assets->add("tg_up", 100, 40);
        assets->add("tg_down", 101, 40);
        assets->add("tg_hover", 102, 40);
        assets->add("icon_off", 16, 16);
        assets->add("icon_on", 24, 24);
        assets->add("slice", 100, 40);
    }

    /// A toggle at (50, 50) with up, down and hover textures and the press and release sounds.
    std::shared_ptr<ToggleButton> toggle(const std::string& keys = "")
    {
        // The extra keys are pasted straight after the last fixed attribute, so a non-empty
        // argument has to begin with a comma, as in the triggerPhase calls below. An empty one
        // still leaves valid JSON.
        auto made = build<ToggleButton>(R"({"classType": ")" + TOGGLE + R"(", "id": "t", "x": 50, "y": 50,
            "upAsset": "tg_up", "downAsset": "tg_down", "hoverAsset": "tg_hover",
            "pressSoundFile": "sfx/press.mp3", "releaseSoundFile": "sfx/release.mp3")" +
                                        keys + "}");
        // At (50, 50) with a 100 x 40 texture the toggle covers x 50 to 150 and y 50 to 90, so the
        // touches at (60, 60) and (70, 60) land on it.
        stage->addChild(made);
        return made;
    }
    // Returns the JSON text alone, to be built by itself or joined into an items list. It gives no
    // y, sounds or hover texture, so tests that use it aim at y 10, inside the 40 pixel height.
    static std::string toggleItem(const std::string& id, int x)
    {
        return R"({"classType": ")" + TOGGLE + R"(", "id": ")" + id + R"(", "x": )" + std::to_string(x) +
               R"(, "upAsset": "tg_up", "downAsset": "tg_down"})";
    }
};

} // namespace

TEST_F(ToggleButtonTest, EachTapFlipsTheValueWithTriggeredAndTheReleaseSound)
{
    const auto t = toggle();
    // The counter is attached before the first touch and read through the pointer later, so it
    // shows the running total at each check.
    const auto triggers = countTriggers(*t);
    tap(60, 60);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->state(), 2);
    EXPECT_EQ(t->image()->texture()->width(), 101);
    EXPECT_EQ(*triggers, 1);
    tap(60, 60);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(t->state(), 0);
    EXPECT_EQ(*triggers, 2);
    // ElementsAre demands the exact list, so this also proves that the press sound stays silent
    // when the flip happens at the end of the touch.
    EXPECT_THAT(played(), ElementsAre("sfx/release.mp3", "sfx/release.mp3"));
}

TEST_F(ToggleButtonTest, TriggerPhaseBeganFlipsAtTheStartAndHoverNeverFlips)
{
    const auto began = toggle(R"(, "triggerPhase": "began")");
    const auto triggers = countTriggers(*began);
    touch("began", 60, 60);
    EXPECT_TRUE(began->isOn());
    EXPECT_EQ(*triggers, 1);
    EXPECT_THAT(played(), ElementsAre("sfx/press.mp3"));
    // The flip, the trigger and the press sound came with the start of the touch. The end must not
    // flip the value back or count a second trigger.
    touch("ended", 60, 60);
    EXPECT_TRUE(began->isOn());
    EXPECT_EQ(*triggers, 1);
    // The next toggle is built at the same place, so the first has to leave the stage or the two
    // would overlap under the touches.
    began->removeFromParent(true);

    const auto hover = toggle(R"(, "triggerPhase": "hover")");
    const auto hovers = countTriggers(*hover);
    touch("hover", 60, 60);
    EXPECT_EQ(hover->state(), 1);
    touch("hover", 70, 60);
    // A full tap after the hovering still leaves the toggle off with no trigger, so this phase
    // blocks the flip by touch altogether and changes just the look.
    tap(70, 60);
    EXPECT_FALSE(hover->isOn());
    EXPECT_EQ(*hovers, 0);
}

TEST_F(ToggleButtonTest, ToggleSwitchesSilently)
{
    const auto t = toggle();
    const auto triggers = countTriggers(*t);
    // Setting the value from code updates the state number as a tap would, but it must raise no
    // trigger and play no sound. Callers can therefore restore a saved value without setting off
    // the button's action.
    t->toggle(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->state(), 2);
    t->toggle(false);
    EXPECT_EQ(t->state(), 0);
    EXPECT_EQ(*triggers, 0);
    EXPECT_THAT(played(), IsEmpty());
}

TEST_F(ToggleButtonTest, AToggleMovedTwentyPointsDuringThePressKeepsItsValue)
{
    const auto panel = std::make_shared<DisplayObjectContainer>();
    stage->addChild(panel);
    const auto t = build<ToggleButton>(toggleItem("t", 50));
    panel->addChild(t);
    const auto triggers = countTriggers(*t);
    touch("began", 60, 10);
    // The panel moves down by 20 and the finger follows from y 10 to y 30, so the finger is still
    // at (10, 10) within the toggle. The release is over the button, which means the flip is held
    // back by the button's own movement.
    panel->setY(20);
    touch("moved", 60, 30);
    touch("ended", 60, 30);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(*triggers, 0);

    // Released outside, it shows the look of its unchanged value.
    t->toggle(true);
    // The toggle now covers y 20 to 60, so the press at (60, 30) hits it and the release at (300,
    // 250) is far outside.
    touch("began", 60, 30);
    touch("moved", 300, 250);
    touch("ended", 300, 250);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->state(), 2);
}

TEST_F(ToggleButtonTest, ThreeTogglesInAContainerActAsOneRadioGroup)
{
    // The members are 100 wide and start at 0, 120 and 240, so x 130 falls on b.
    const auto group = build<ToggleContainer>(R"({"classType": ")" + CONTAINER + R"(", "id": "g", "items": [)" +
                                              toggleItem("a", 0) + "," + toggleItem("b", 120) + "," +
                                              toggleItem("c", 240) + "]}");
    stage->addChild(group);
    const auto a = group->getLayoutItem<ToggleButton>("a");
    const auto b = group->getLayoutItem<ToggleButton>("b");
    const auto c = group->getLayoutItem<ToggleButton>("c");
    ASSERT_TRUE(a && b && c);
    std::vector<std::string> calls;
    // The function sees every other member off already.
    group->addCallback("b", [&] { calls.push_back(std::string("b:") + (a->isOn() || c->isOn() ? "others on" : "alone")); });
    group->addCallback("a", [&] { calls.push_back("a"); });
    // No member has this id. Registering a function for it is accepted, and the exact lists below
    // show that it does not run.
    group->addCallback("nobody", [&] { calls.push_back("nobody"); });

    // Switching members on from code runs none of the recorded functions: after the tap the list
    // holds b's entry alone.
    a->toggle(true);
    c->toggle(true);
    tap(130, 10);
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(c->isOn());
    EXPECT_THAT(calls, ElementsAre("b:alone"));

    tap(130, 10);
    EXPECT_TRUE(b->isOn()) << "an on member cannot be switched off by touch";
    EXPECT_THAT(calls, ElementsAre("b:alone"));

    const auto triggers = countTriggers(*c);
    // Selecting by id moves the value from b to c like a tap, but without a trigger or a call to a
    // recorded function.
    group->selectButton("c");
    EXPECT_TRUE(c->isOn());
    EXPECT_FALSE(b->isOn());
    EXPECT_EQ(*triggers, 0);
    EXPECT_THAT(calls, ElementsAre("b:alone"));
    // An id that matches no member selects nothing and still clears the group, so c goes off too.
    group->selectButton("nobody");
    EXPECT_FALSE(a->isOn() || b->isOn() || c->isOn());
}

TEST_F(ToggleButtonTest, AMemberTakenOutAndAddedAgainKeepsItsFunction)
{
    const auto group = build<ToggleContainer>(R"({"classType": ")" + CONTAINER + R"(", "id": "g", "items": [)" +
                                              toggleItem("a", 0) + "," + toggleItem("b", 120) + "]}");
    stage->addChild(group);
    const auto a = group->getLayoutItem<ToggleButton>("a");
    const auto b = group->getLayoutItem<ToggleButton>("b");
    int aCalls = 0;
    group->addCallback("a", [&] { ++aCalls; });
    b->toggle(true);
    // The local shared pointer keeps the toggle alive between the two parents. It stays at x 0, so
    // the tap at (10, 10) hits it both on the stage and back in the group.
    group->removeChild(a.get());
    stage->addChild(a);
    tap(10, 10);
    EXPECT_TRUE(b->isOn()) << "a toggle outside the group switches no member off";
    EXPECT_EQ(aCalls, 0);
    // The tap outside the group switched a on. It has to be off again before it returns, because a
    // tap on a member that is already on changes nothing and would not call the function.
    a->toggle(false);

    group->addChild(a);
    tap(10, 10);
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    // One call in total: none while a was outside, and one after its return without a second
    // addCallback.
    EXPECT_EQ(aCalls, 1);
}

TEST_F(ToggleButtonTest, ACompositeToggleShowsItsStateSpritesAndItsIconFollowsTheValue)
{
    // Here upAsset and downAsset are the icon pictures, while the slices carry the background.
    // Both slices hold a child with the id btnIcon, so the tests look it up through its slice and
    // not from the button.
    const auto t = build<CompositeToggleButton>(R"({"classType": ")" + COMPOSITE + R"(", "id": "t",
        "upAsset": "icon_off", "downAsset": "icon_on", "items": [
        {"classType": ")" + SPRITE + R"(", "id": "upSlice", "asset": "slice",
         "items": [{"classType": ")" + SPRITE + R"(", "id": "btnIcon"}]},
        {"classType": ")" + SPRITE + R"(", "id": "downSlice", "asset": "slice",
         "items": [{"classType": ")" + SPRITE + R"(", "id": "btnIcon"}]}]})");
    ASSERT_NE(t, nullptr);
    stage->addChild(t);
    const auto up = t->getLayoutItem<SpriteBase>("upSlice");
    const auto down = t->getLayoutItem<SpriteBase>("downSlice");
    EXPECT_TRUE(up->visible());
    EXPECT_FALSE(down->visible());
    EXPECT_EQ(t->image(), nullptr) << "a composite toggle makes no state image";
    EXPECT_EQ(up->getLayoutItem<SpriteBase>("btnIcon")->image()->texture()->width(), 16);
    // The text field has to be the last child, after the slices in child order, even though the
    // slices come from the layout.
    EXPECT_EQ(t->getChildIndex(t->textField().get()), t->numChildren() - 1);

    tap(10, 10);
    EXPECT_TRUE(t->isOn());
    EXPECT_FALSE(up->visible());
    EXPECT_TRUE(down->visible());
    EXPECT_EQ(t->state(), 2);
    EXPECT_EQ(down->getLayoutItem<SpriteBase>("btnIcon")->image()->texture()->width(), 24);

    // Without a disabled sprite the look stays as it was.
    t->setEnabled(false);
    EXPECT_TRUE(down->visible());
    EXPECT_EQ(t->state(), 2);
}

TEST_F(ToggleButtonTest, ACompositeToggleWithoutADownSpriteKeepsShowingUp)
{
    const auto t = build<CompositeToggleButton>(R"({"classType": ")" + COMPOSITE + R"(", "id": "t", "items": [
        {"classType": ")" + SPRITE + R"(", "id": "upSlice", "asset": "slice"}]})");
    stage->addChild(t);
    tap(10, 10);
    // The value flips although there is no look for it: isOn is true while the state stays 0 and
    // upSlice stays visible. Code that needs the value must ask isOn and not the state.
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->getLayoutItem("upSlice")->visible());
    EXPECT_EQ(t->state(), 0);
}

TEST_F(ToggleButtonTest, ACompositeToggleWithoutAnUpSpriteIsRefused)
{
    // The layout has no items at all, and the error has to come out of build itself, before there
    // is a button to use.
    EXPECT_THAT([&] { build<CompositeToggleButton>(R"({"classType": ")" + COMPOSITE + R"(", "id": "t"})"); },
                ThrowsMessage<Error>(StrEq("You must specify a sprite called upSlice. The rest are optional.")));
}
