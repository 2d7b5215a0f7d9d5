/*
 * Drives a ScrollBar built from JSON with scripted touches and direct scrollTo calls, then checks
 * the button's y and the values sent. Values are collected by a listener on the stage, so the bar
 * has to be added there before it is used. Dragging takes effect in update(), so a test that moves
 * the finger calls it before reading the position. Touch points are stage points, written as 50
 * plus an offset down the track.
 */
#include "tindrel/ui/widget/ScrollBar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::ScrollBar;

namespace {

const std::string SCROLL_BAR = "com.quorvane.tindrel.ui.widget.ScrollBar";
const std::string QUAD = "com.quorvane.tindrel.ui.widget.QuadSprite";
const std::string BUTTON = "com.quorvane.tindrel.ui.widget.ButtonBase";

/// A vertical bar at (100, 50): a track of 20 x 200 and a button of 20 x 40 (travel 160).
/// Every "scroll" that reaches the stage is recorded with its value.
class ScrollBarTest : public TouchWorld, public testing::Test {
  protected:
    ScrollBarTest()
    {
        assets->add("thumb", 20, 40);
        stage->addEventListener(ScrollBar::SCROLL,
                                EventListener::keyed(this, "scroll", [this](Event& e) { values.push_back(e.data().toNumber()); }));
    }
    std::shared_ptr<ScrollBar> bar(int trackHeight = 200)
    {
        auto made = build<ScrollBar>(R"({"classType": ")" + SCROLL_BAR + R"(", "id": "s", "x": 100, "y": 50, "items": [
            {"classType": ")" + QUAD + R"(", "id": "track", "width": 20, "height": )" + std::to_string(trackHeight) + R"(},
            {"classType": ")" + BUTTON + R"(", "id": "button", "upAsset": "thumb"}]})");
        // Without this the bar's "scroll" would not reach the stage listener and values would stay
        // empty.
        stage->addChild(made);
        return made;
    }

    std::vector<double> values;
};

} // namespace

TEST_F(ScrollBarTest, ATapOnTheTrackCentresTheButtonThereOnReleaseWithinTheEnds)
{
    const auto s = bar();
    // Centring puts the button at 195 - 20 = 175, which is past the travel of 160, so it ends at
    // 160 with value 1. The next tap gives 10 - 20 = -10, held at 0, and the last gives 100 - 20 =
    // 80, which is 80 / 160 = 0.5.
    touch("began", 110, 50 + 195);
    EXPECT_THAT(values, IsEmpty()) << "the track acts on release";
    touch("ended", 110, 50 + 195);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 160);
    touch("began", 110, 50 + 10);
    touch("ended", 110, 50 + 10);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0);
    tap(110, 50 + 100);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 80);
    EXPECT_THAT(values, ElementsAre(1, 0, 0.5));
    EXPECT_EQ(s->scrollPercentage(), 0.5);
}

TEST_F(ScrollBarTest, AHeldButtonFollowsTheFingerAndSendsScrollEveryFrame)
{
    const auto s = bar();
    // Offset 20 lies on the button, which covers 0 to 40, so this press starts a drag and not a
    // track tap.
    touch("began", 110, 50 + 20);
    s->update(16);
    s->update(16);
    EXPECT_THAT(values, ElementsAre(0, 0)) << "a still button still reports every frame";
    touch("moved", 110, 50 + 120);
    s->update(16);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 100);
    // The finger went down 100, so the button is at 100 and the value is 100 / 160.
    EXPECT_EQ(values.back(), 0.625);
    touch("ended", 110, 50 + 120);
    s->update(16);
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(ScrollBarTest, ScrollToKeepsTheButtonWithinTheEndsAndSendsNothingByDefault)
{
    const auto s = bar();
    s->scrollTo(1.5);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 160);
    s->scrollTo(-1);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0);
    EXPECT_THAT(values, IsEmpty());
    // The second argument asks for the event; the two calls above left it out and sent nothing.
    s->scrollTo(0.25, true);
    EXPECT_THAT(values, ElementsAre(0.25));
    EXPECT_EQ(s->scrollPercentage(), 0.25);
}

TEST_F(ScrollBarTest, ADisabledBarIgnoresTapsAndDragsButScrollToStillMovesIt)
{
    const auto s = bar();
    s->setEnabled(false);
    // The tap lands on the track and the press below it on the button, so both ways of moving the
    // bar by touch are tried.
    tap(110, 50 + 195);
    touch("began", 110, 50 + 20);
    touch("moved", 110, 50 + 150);
    s->update(16);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0);
    EXPECT_THAT(values, IsEmpty());
    s->scrollTo(1);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 160);
}

TEST_F(ScrollBarTest, AButtonAsLongAsItsTrackReportsZero)
{
    // Track and button are both 40 tall, so the travel is 0 and a plain y / travel would divide
    // zero by zero. The expected value is 0 even when 1 is asked for.
    const auto s = bar(40);
    s->scrollTo(1, true);
    EXPECT_THAT(values, ElementsAre(0));
    EXPECT_EQ(s->scrollPercentage(), 0);
}

TEST_F(ScrollBarTest, ABarWithoutItsTrackIsRefused)
{
    EXPECT_THAT([&] { build<ScrollBar>(R"({"classType": ")" + SCROLL_BAR + R"(", "id": "s"})"); },
                ThrowsMessage<Error>(StrEq(R"(ScrollBar widget_s needs the children "track" and "button")")));
}

TEST_F(ScrollBarTest, DisablingWhileTheButtonIsHeldReleasesItSoTheBarNeitherFollowsNorSends)
{
    const auto s = bar();
    touch("began", 110, 50 + 20);
    s->update(16);
    ASSERT_THAT(values, ElementsAre(0));
    s->setEnabled(false);
    // The press must be dropped by setEnabled itself, since no release has arrived yet.
    EXPECT_FALSE(s->getLayoutItem<tindrel::ui::widget::ButtonBase>("button")->isMouseDown());
    touch("moved", 110, 50 + 150);
    s->update(16);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0) << "a disabled bar does not follow the finger";
    touch("ended", 110, 50 + 150);
    s->update(16);
    EXPECT_THAT(values, ElementsAre(0)) << "nor sends";

    s->setEnabled(true);
    s->update(16);
    s->update(16);
    EXPECT_THAT(values, ElementsAre(0)) << "enabled again with no touch, it stays still";
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0);

    // A new press drags as before.
    touch("began", 110, 50 + 20);
    touch("moved", 110, 50 + 120);
    s->update(16);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 100);
    touch("ended", 110, 50 + 120);
}

TEST_F(ScrollBarTest, AFingerStillDownWhenTheBarIsEnabledAgainDoesNotDragIt)
{
    const auto s = bar();
    touch("began", 110, 50 + 20);
    s->setEnabled(false);
    s->setEnabled(true);
    // Disabling dropped the press and enabling does not bring it back, so this move belongs to no
    // drag. No update ran while the button was held, which is why values is empty here.
    touch("moved", 110, 50 + 150);
    s->update(16);
    EXPECT_EQ(s->getLayoutItem("button")->y(), 0);
    EXPECT_THAT(values, IsEmpty());
    touch("ended", 110, 50 + 150);
}
