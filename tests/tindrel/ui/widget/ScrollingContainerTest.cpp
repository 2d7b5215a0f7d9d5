/*
 * Scrolls containers by touch, scrollTo, mouse wheel and scroll bar, and checks where the content
 * panel ends up and how many SCROLL_COMPLETE events were sent. The panel's x and y carry the
 * scroll position: they start at the padding and go down as the content scrolls, as far as the
 * view size less the content size when there is no padding. Coasting and easing advance only
 * through the update() calls the tests make, so the number of frames and their milliseconds are
 * part of each expectation.
 */
#include "tindrel/ui/widget/ScrollingContainer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/Framework.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/MouseWheelEvent.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Rectangle;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::ScrollingContainer;

namespace {

const std::string SCROLLER = "com.quorvane.tindrel.ui.widget.ScrollingContainer";
const std::string QUAD = "com.quorvane.tindrel.ui.widget.QuadSprite";

/// Containers at the stage's origin holding one quad of content; "SCROLL_COMPLETE"s are counted.
class ScrollingContainerTest : public TouchWorld, public testing::Test {
  protected:
    // The keys are pasted straight after the id, so a non-empty string must start with a comma.
    // The content's size is given apart from the view's, because the difference between them
    // decides how far the panel can scroll.
    std::shared_ptr<ScrollingContainer> scroller(const std::string& keys, int contentWidth, int contentHeight)
    {
        auto made = build<ScrollingContainer>(R"({"classType": ")" + SCROLLER + R"(", "id": "s")" + keys +
                                              R"(, "items": [{"classType": ")" + QUAD + R"(", "id": "content",
                                              "width": )" + std::to_string(contentWidth) + R"(, "height": )" +
                                              std::to_string(contentHeight) + "}]}");
        stage->addChild(made);
        made->addEventListener(ScrollingContainer::SCROLL_COMPLETE,
                               EventListener::keyed(this, "complete", [this](Event&) { ++completes; }));
        return made;
    }
    /// Drags vertically from y 150 by `dy` in one move, with a frame after each touch, and lets go.
    void flick(ScrollingContainer& s, double dy)
    {
        touch("began", 100, 150);
        s.update(16);
        touch("moved", 100, 150 + dy);
        s.update(16);
        // No frame follows the release, so the caller's first update is the first frame of
        // coasting.
        touch("ended", 100, 150 + dy);
    }

    // Shared by all containers that scroller() makes in one test, and not split by container.
    int completes = 0;
};

} // namespace

TEST_F(ScrollingContainerTest, ChildrenGoIntoThePanelAndTheContainerMeasuresAsItsView)
{
    // The content is larger than the view on both axes, so a container that measured its content
    // would report 500 x 900 here.
    const auto s = scroller(R"(, "width": 200, "height": 150)", 500, 900);
    ASSERT_NE(s, nullptr);
    const auto content = s->getLayoutItem("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->parent(), s->panel().get());
    // This counts the panel's children, which is why the touch catcher is included.
    EXPECT_EQ(s->numChildren(), 2) << "the content touch catcher and the content";
    EXPECT_EQ(s->width(), 200);
    EXPECT_EQ(s->height(), 150);
    EXPECT_EQ(s->getBounds(nullptr), (Rectangle{0, 0, 200, 150}));
    s->setX(30);
    EXPECT_EQ(s->getBounds(stage.get()), (Rectangle{30, 0, 200, 150}));
    EXPECT_TRUE(s->canScrollHorizontally());
    EXPECT_TRUE(s->canScrollVertically());
}

TEST_F(ScrollingContainerTest, AReleaseAtAHundredPixelsAFrameCoastsTwoThousandFiveHundredAndFiftyOverFiftyFrames)
{
    const auto s = scroller(R"(, "width": 200, "height": 200, "scrollX": false)", 200, 10000);
    // The content can scroll 200 - 10000 = -9800, so the coast ends by itself and not at a bound.
    flick(*s, -100);
    EXPECT_EQ(s->panel()->y(), -100);
    for (int frame = 0; frame < 50; ++frame)
        s->update(16);
    // The speed falls by 2 each frame: 100 + 98 + ... + 2 is 50 terms and adds up to 2550.
    EXPECT_EQ(s->panel()->y(), -100 - 2550);
    s->update(16);
    EXPECT_EQ(s->panel()->y(), -2650) << "coasting has ended";
    EXPECT_EQ(completes, 0) << "coasting sends no SCROLL_COMPLETE";
}

TEST_F(ScrollingContainerTest, AReleaseAtThreePixelsAFrameMovesThreeThenOne)
{
    const auto s = scroller(R"(, "width": 200, "height": 200, "scrollX": false)", 200, 10000);
    flick(*s, -3);
    ASSERT_EQ(s->panel()->y(), -3);
    std::vector<double> ys;
    for (int frame = 0; frame < 4; ++frame) {
        s->update(16);
        ys.push_back(s->panel()->y());
    }
    // The same loss of 2 a frame from a speed of 3: the panel moves 3, then 1, then rests, so -3
    // becomes -6 and then -7.
    EXPECT_THAT(ys, testing::ElementsAre(-6, -7, -7, -7));
}

TEST_F(ScrollingContainerTest, ThePaddingClampStopsTheRightEdgeAtTheViewLessTheRightPadding)
{
    const auto s = scroller(R"(, "width": 300, "height": 200, "paddingLeft": 10, "paddingRight": 10, "scrollY": false,
                               "distanceFalloff": 1000)", 310, 100);
    EXPECT_EQ(s->panel()->x(), 10);
    touch("began", 100, 50);
    s->update(16);
    touch("moved", 50, 50);
    s->update(16);
    // The drag asks for 10 - 50 = -40, which puts the right edge at 310 - 40 = 270. That is past
    // 280, so the edge goes to 300 - 10 = 290 and x becomes 290 - 310 = -20.
    EXPECT_EQ(s->panel()->x(), -20) << "past 280 the right edge snaps to 290";
    touch("ended", 50, 50);
    s->update(16);

    // Between the two lines the content rests where it is put.
    s->scrollTo(-15, NAN, false);
    // The right edge is at 295 and the left edge is below the padding of 10, so neither clamp
    // acts.
    EXPECT_EQ(s->panel()->x(), -15);
    // NAN leaves that axis out of the scroll.
    s->scrollTo(20, NAN, false);
    EXPECT_EQ(s->panel()->x(), 10) << "the left edge goes back to the left padding";
    // One for each scrollTo without easing, which completes within the call. The drag above added
    // none.
    EXPECT_EQ(completes, 2);
}

TEST_F(ScrollingContainerTest, ContentSmallerThanTheViewSitsAtThePaddingOnThatAxis)
{
    const auto s = scroller(R"(, "width": 200, "height": 200, "paddingTop": 5)", 1000, 100);
    touch("began", 100, 150);
    s->update(16);
    touch("moved", 60, 50);
    s->update(16);
    // The finger moved 100 up as well as 40 left, but content 100 tall in a view of 200 has
    // nowhere to go vertically and stays at the top padding.
    EXPECT_EQ(s->panel()->y(), 5);
    EXPECT_EQ(s->panel()->x(), -40);
}

TEST_F(ScrollingContainerTest, AnEasedScrollToIsClampedAndCompletesAfterItsDuration)
{
    const auto s = scroller(R"(, "width": 200, "height": 200, "animatePixelsPerSecond": 100)", 200, 400);
    s->scrollTo(NAN, -300, true);
    EXPECT_EQ(completes, 0);
    // The time comes from the distance asked for, not from the clamped one: 300 pixels at 100 a
    // second is 3 seconds, or 30 updates of 100 ms. The panel can only reach 200 - 400 = -200, yet
    // completion still waits for the thirtieth update.
    for (int i = 0; i < 29; ++i)
        s->update(100);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(s->panel()->y(), -200) << "held at the bottom bound on every step";
    s->update(100);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s->panel()->y(), -200);
}

TEST_F(ScrollingContainerTest, AWheelNotchJumpsThenEasesAndCompletesTwice)
{
    platform::display::Framework framework(nullptr, 400, 300);
    const auto s = scroller(R"(, "width": 200, "height": 200)", 200, 2000);
    ASSERT_EQ(ScrollingContainer::activeScrollingContainers().back(), s.get());
    platform::display::MouseWheelEvent wheel(-3, 50, 50);
    // Three notches jump 3 x 20 = 60 at once and send the first completion. The remaining 30
    // pixels are eased over the next three updates, and the second completion comes with the last
    // of them.
    framework.stage()->dispatchEvent(wheel);
    EXPECT_EQ(s->panel()->y(), -60);
    EXPECT_EQ(completes, 1);
    s->update(100);
    s->update(100);
    EXPECT_EQ(completes, 1);
    s->update(100);
    EXPECT_EQ(s->panel()->y(), -90);
    EXPECT_EQ(completes, 2);
    // The list of active containers is static, so a container has to leave it on dispose and not
    // merely when its last owner lets go.
    s->dispose();
    EXPECT_TRUE(ScrollingContainer::activeScrollingContainers().empty());
}

TEST_F(ScrollingContainerTest, TheWheelScrollsTheTopmostVisibleRegisteredContainerUnderThePointer)
{
    platform::display::Framework framework(nullptr, 400, 300);
    // Both containers cover the same area, and the one added later lies on top.
    const auto below = scroller(R"(, "width": 200, "height": 200)", 200, 2000);
    const auto above = scroller(R"(, "width": 200, "height": 200)", 200, 2000);
    platform::display::MouseWheelEvent wheel(-1, 50, 50);
    framework.stage()->dispatchEvent(wheel);
    EXPECT_EQ(above->panel()->y(), -20);
    EXPECT_EQ(below->panel()->y(), 0);

    above->setVisible(false);
    framework.stage()->dispatchEvent(wheel);
    EXPECT_EQ(below->panel()->y(), -20);

    above->setVisible(true);
    // Switching off vertical scrolling does not take the container out of the choice, unlike
    // hiding it. It is still picked and uses up the wheel, so the one below keeps its -20.
    above->setScrollY(false);
    framework.stage()->dispatchEvent(wheel);
    EXPECT_EQ(below->panel()->y(), -20) << "the picked container does not scroll, and no other does";
}

TEST_F(ScrollingContainerTest, TheScrollBarValueFollowsThePanelPositionFormula)
{
    assets->add("thumb", 20, 40);
    const auto bar = build<tindrel::ui::widget::ScrollBar>(R"({"classType": "com.quorvane.tindrel.ui.widget.ScrollBar",
        "id": "bar", "items": [{"classType": ")" + QUAD + R"(", "id": "track", "width": 20, "height": 200},
        {"classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "id": "button", "upAsset": "thumb"}]})");
    const auto s = scroller(R"(, "width": 200, "height": 200)", 200, 800);
    s->setVerticalScrollBar(bar);
    EXPECT_EQ(bar->scrollPercentage(), 0);
    s->scrollTo(NAN, -300, false);
    // The panel can go to 200 - 800 = -600, so -300 is half the way, yet the bar reads 2/3. Only
    // the two ends agree with a linear scale.
    EXPECT_NEAR(bar->scrollPercentage(), 2.0 / 3, 0.01) << "halfway reads two thirds";
    s->scrollTo(NAN, -600, false);
    EXPECT_EQ(bar->scrollPercentage(), 1);

    // The bar moving scrolls the panel linearly.
    bar->scrollTo(0.5, true);
    // From bar to panel the scale is linear: 0.5 x -600 = -300. The two directions are therefore
    // not inverses of each other, and a test must not expect a value to survive the round trip.
    EXPECT_EQ(s->panel()->y(), -300);
}

TEST_F(ScrollingContainerTest, InvalidateRemeasuresAndClearEmptiesThePanel)
{
    const auto s = scroller(R"(, "width": 200, "height": 200)", 200, 100);
    EXPECT_FALSE(s->canScrollVertically());
    // The content is now taller than the view, but the container goes on using the height of 100
    // it measured earlier until invalidate() is called.
    s->getLayoutItem("content")->setHeight(500);
    EXPECT_FALSE(s->canScrollVertically()) << "nothing re-measures by itself";
    s->invalidate();
    EXPECT_TRUE(s->canScrollVertically());
    s->scrollTo(NAN, -100, false);
    s->clear(true);
    EXPECT_EQ(s->numChildren(), 1) << "only the content touch catcher stays";
    // Clearing also takes the panel back from -100 to the start, so new content does not begin
    // scrolled.
    EXPECT_EQ(s->panel()->y(), 0);
}

TEST_F(ScrollingContainerTest, AButtonDraggedTwentyPointsWithTheContentDoesNotTriggerAndNineteenDoes)
{
    assets->add("btn", 100, 40);
    // Pairs of the drag length and the triggers expected. The two lengths lie on either side of
    // the limit: 20 already cancels the press.
    for (const auto& [drag, expected] : {std::pair{20, 0}, std::pair{19, 1}}) {
        SCOPED_TRACE(drag);
        const auto s = build<ScrollingContainer>(R"({"classType": ")" + SCROLLER + R"(", "id": "s", "width": 200,
            "height": 200, "scrollX": false, "style": "linearVertical", "items": [
            {"classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "id": "b", "upAsset": "btn"},
            {"classType": ")" + QUAD + R"(", "id": "tall", "width": 200, "height": 2000}]})");
        stage->addChild(s);
        const auto button = s->getLayoutItem<tindrel::ui::widget::ButtonBase>("b");
        ASSERT_NE(button, nullptr);
        const auto triggers = countTriggers(*button);
        // The finger moves the content in two steps; each move event lets the button measure
        // how far it has been carried since the press.
        touch("began", 50, 30);
        s->update(16);
        // Dividing by 2.0 keeps the half for the odd length: 19 gives a first step of 9.5.
        touch("moved", 50, 30 - drag / 2.0);
        s->update(16);
        touch("moved", 50, 30 - drag);
        s->update(16);
        // The button measures when a move event arrives, but the panel catches up only in
        // update(). This last small move makes the button measure once more after the panel has
        // reached -drag, and it does not shift the panel.
        touch("moved", 50, 30 - drag + 0.25);
        s->update(16);
        EXPECT_EQ(s->panel()->y(), -drag);
        touch("ended", 50, 30 - drag + 0.25);
        EXPECT_EQ(*triggers, expected);
        // Leaves the stage free, so the touches of the next round meet only that round's
        // container.
        s->removeFromParent(true);
    }
}
