#include "tindrel/ui/screen/ScreenLayer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using testing::ElementsAre;
using testing::IsEmpty;
using tindrel::ui::testing::ScreenWorld;

namespace {

const std::string GAME = "SCREEN_LAYER_GAME";

class ScreenLayerTest : public ScreenWorld, public testing::Test {
  protected:
    std::size_t linesWith(const std::string& text) const
    {
        std::size_t n = 0;
        for (const auto& line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    }
};

} // namespace

TEST_F(ScreenLayerTest, PushingOntoAnEmptyLayerReportsTheScreenBeforePlacingIt)
{
    const auto s = screen("s");
    layer(GAME)->setScreenOnStageCallback([&](auto&, const auto& screen) {
        log.push_back("on " + screen->name());
    });
    layer(GAME)->pushScreen(s);
    EXPECT_THAT(log, ElementsAre("on s", "s.startIn", "s.inComplete"));
    EXPECT_THAT(layer(GAME)->activeScreens(), ElementsAre(s));
}

TEST_F(ScreenLayerTest, BlockingOutTransitionDelaysTheArrivalNonBlockingOneRunsBesideIt)
{
    // a fades out over 0.5 s, b fades in over 0.5 s. Blocking, b starts when a has gone and the
    // change takes 0.5 + 0.5 s of transition time; not blocking, both run at once for 0.5 s.
    // (A tween started inside a tick is credited that tick's time, as the game loop does.)
    for (const bool outBlocks : {true, false}) {
        SCOPED_TRACE(outBlocks ? "blocking" : "not blocking");
        manager().popAllScreens(GAME);
        tick(1000);
        const auto a = screen("a");
        const auto b = screen("b");
        fades(*a, 0, 0.5, outBlocks);
        fades(*b, 0.5, 0);
        manager().pushScreen(GAME, a);
        log.clear();
        events.clear();

        manager().pushScreen(GAME, b);
        tick(250);
        if (outBlocks) {
            EXPECT_THAT(log, ElementsAre("a.startOut"));
            EXPECT_EQ(b->parent(), nullptr);
        } else {
            EXPECT_THAT(log, ElementsAre("a.startOut", "b.startIn"));
            EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
        }
        tick(250);
        if (outBlocks) {
            EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "b.startIn"));
            EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
            tick(250);
            EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED b"));
        } else {
            EXPECT_THAT(events, ElementsAre("ADDED b", "REMOVED a"));
        }
        EXPECT_EQ(log.back(), "b.inComplete");
        EXPECT_EQ(a->parent(), nullptr);
        EXPECT_FALSE(a->isDisposed());
        EXPECT_EQ(b->parent(), layer(GAME).get());
        EXPECT_DOUBLE_EQ(b->alpha(), 1);
        EXPECT_FALSE(layer(GAME)->isChanging());
    }
}

TEST_F(ScreenLayerTest, PopAllWithThreeScreensDisposesTheCoveredOnesAtOnceAndTheTopAfterItsTransition)
{
    const auto bottom = screen("bottom");
    bottom->isModal = true;
    const auto middle = screen("middle");
    const auto top = screen("top");
    fades(*top, 0, 0.5);
    manager().pushScreen(GAME, bottom);
    manager().pushScreen(GAME, middle);
    manager().pushScreen(GAME, top);
    ASSERT_NE(layer(GAME)->modal(), nullptr);
    log.clear();

    manager().popAllScreens(GAME);
    EXPECT_TRUE(bottom->isDisposed());
    EXPECT_TRUE(middle->isDisposed());
    EXPECT_FALSE(top->isDisposed());
    EXPECT_EQ(layer(GAME)->modal(), nullptr);
    EXPECT_THAT(layer(GAME)->screens(), IsEmpty());
    EXPECT_TRUE(layer(GAME)->isActive()) << "the top is still leaving";

    tick(500);
    EXPECT_THAT(log, ElementsAre("top.startOut", "top.outComplete(dispose)"));
    EXPECT_TRUE(top->isDisposed());
    EXPECT_FALSE(layer(GAME)->isActive());
    EXPECT_EQ(layer(GAME)->numChildren(), 0);
}

TEST_F(ScreenLayerTest, SwapWithAScreenThatIsNotInTheStackLogsAndChangesNothing)
{
    const auto shown = screen("shown");
    const auto absent = screen("absent");
    const auto replacement = screen("replacement");
    manager().pushScreen(GAME, shown);
    lines.clear();
    log.clear();

    EXPECT_FALSE(manager().swapWithScreen(GAME, absent, replacement));
    EXPECT_EQ(lines.back(), "[ERROR][ScreenLayer] Invalid screen index");
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(shown));
    EXPECT_EQ(replacement->parent(), nullptr);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ScreenLayerTest, SwapWithACoveredScreenDisposesItAtOnceAndTheNewOneWaitsInItsPlace)
{
    const auto covered = screen("covered");
    const auto top = screen("top");
    const auto replacement = screen("replacement");
    manager().pushScreen(GAME, covered);
    manager().pushScreen(GAME, top);
    EXPECT_TRUE(manager().swapWithScreen(GAME, covered, replacement));
    EXPECT_TRUE(covered->isDisposed());
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(replacement, top));
    EXPECT_EQ(replacement->parent(), nullptr);
}

TEST_F(ScreenLayerTest, PoppingACoveredScreenDisposesItWithoutDisturbingTheCurrentOne)
{
    const auto covered = screen("covered");
    const auto top = screen("top");
    manager().pushScreen(GAME, covered);
    manager().pushScreen(GAME, top);
    log.clear();
    events.clear();
    manager().popScreen(GAME, covered);
    EXPECT_TRUE(covered->isDisposed());
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(top));
    // Neither an unknown screen nor an empty stack does anything.
    manager().popScreen(GAME, screen("stranger"));
    manager().popScreen("SCREEN_LAYER_HUD");
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(top));
}

TEST_F(ScreenLayerTest, AQueuedScreenWaitsUntilTheScreensAboveItAreGone)
{
    const auto top = screen("top");
    const auto queued = screen("queued");
    manager().pushScreen(GAME, top);
    log.clear();
    manager().queueScreen(GAME, queued);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(queued, top));
    manager().popScreen(GAME);
    EXPECT_THAT(log, ElementsAre("top.startOut", "top.outComplete(dispose)", "queued.startIn", "queued.inComplete"));

    // Queued onto an empty layer it is shown at once.
    manager().queueScreen("SCREEN_LAYER_HUD", screen("alone"));
    EXPECT_EQ(log.back(), "alone.inComplete");
}

TEST_F(ScreenLayerTest, SwappingOnAnEmptyLayerIsAPushWithoutDeparture)
{
    manager().swapScreen(GAME, screen("first"));
    EXPECT_THAT(log, ElementsAre("first.startIn", "first.inComplete"));
    log.clear();
    manager().swapScreen(GAME, screen("second"));
    EXPECT_THAT(log, ElementsAre("first.startOut", "first.outComplete(dispose)", "second.startIn",
                                 "second.inComplete"));
}

TEST_F(ScreenLayerTest, OverlappingChangesOfOneLayerEachFinish)
{
    // Push b over a and pop it again before a has even finished leaving: every change plays
    // to its end and a ends up shown again, with no transition left running.
    const auto a = screen("a");
    const auto b = screen("b");
    fades(*a, 0.5, 0.5);
    fades(*b, 0.5, 0.5);
    manager().pushScreen(GAME, a);
    tick(500);
    log.clear();
    events.clear();

    manager().pushScreen(GAME, b);
    tick(250);
    manager().popScreen(GAME);
    for (int i = 0; i < 12; ++i)
        tick(250);

    EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "b.startIn", "b.inComplete", "b.startOut",
                                 "b.outComplete(dispose)", "a.startIn", "a.inComplete"));
    EXPECT_EQ(linesWith("Transition created"), linesWith("Disposing: "));
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(a->parent(), layer(GAME).get());
    EXPECT_DOUBLE_EQ(a->alpha(), 1);
    EXPECT_THAT(layer(GAME)->activeScreens(), ElementsAre(a));
    EXPECT_FALSE(layer(GAME)->isChanging());
    EXPECT_FALSE(a->inTransition()->isStarted());
    EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED b", "REMOVED b", "ADDED a"));
}

TEST_F(ScreenLayerTest, ACoveredScreenDisposedWhileItLeavesStillEndsItsChange)
{
    const auto a = screen("a");
    const auto b = screen("b");
    fades(*a, 0, 0.5);
    manager().pushScreen(GAME, a);
    manager().pushScreen(GAME, b);
    tick(250);
    // a is covered (still in the stack) and mid-fade: emptying the layer disposes it at once,
    // which cuts its fade short, so b still arrives and then leaves.
    manager().popAllScreens(GAME);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_TRUE(b->isDisposed());
    EXPECT_FALSE(layer(GAME)->isActive());
    EXPECT_FALSE(layer(GAME)->isChanging());
    EXPECT_EQ(layer(GAME)->numChildren(), 0);
}
