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
    // Push b over a and pop it again while a is still leaving, or while b is fading in: every
    // change plays to its end and a ends up shown again, with no transition left running. A b
    // popped before it has arrived is disposed at once and never arrives.
    for (const bool bArrived : {false, true}) {
        SCOPED_TRACE(bArrived ? "popped while b fades in" : "popped while a leaves");
        manager().popAllScreens(GAME);
        tick(1000);
        const auto a = screen("a");
        const auto b = screen("b");
        fades(*a, 0.5, 0.5);
        fades(*b, 0.5, 0.5);
        manager().pushScreen(GAME, a);
        tick(500);
        log.clear();
        events.clear();
        lines.clear();

        manager().pushScreen(GAME, b);
        tick(250);
        if (bArrived)
            tick(250);
        manager().popScreen(GAME);
        EXPECT_EQ(b->isDisposed(), !bArrived);
        for (int i = 0; i < 12; ++i)
            tick(250);

        if (bArrived) {
            EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "b.startIn", "b.inComplete",
                                         "b.startOut", "b.outComplete(dispose)", "a.startIn", "a.inComplete"));
            EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED b", "REMOVED b", "ADDED a"));
        } else {
            EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "a.startIn", "a.inComplete"));
            EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED a"));
        }
        EXPECT_EQ(linesWith("Transition created"), linesWith("Disposing: "));
        EXPECT_TRUE(b->isDisposed());
        EXPECT_EQ(b->parent(), nullptr);
        EXPECT_EQ(a->parent(), layer(GAME).get());
        EXPECT_DOUBLE_EQ(a->alpha(), 1);
        EXPECT_THAT(layer(GAME)->activeScreens(), ElementsAre(a));
        EXPECT_FALSE(layer(GAME)->isChanging());
        EXPECT_FALSE(a->inTransition()->isStarted());
    }
}

TEST_F(ScreenLayerTest, EmptyingALayerWhileItsTopHasNotArrivedBringsNothingIn)
{
    // a is covered (still in the stack) and mid-fade; b, and in the second case c queued
    // behind it, wait to arrive. Emptying the layer disposes them all at once, which cuts a's
    // fade short: a goes off the layer, and no popped screen arrives, plays or is announced.
    for (const bool withQueuedChange : {false, true}) {
        SCOPED_TRACE(withQueuedChange ? "b and c waiting" : "b waiting");
        const auto a = screen("a");
        const auto b = screen("b");
        const auto c = screen("c");
        fades(*a, 0, 0.5);
        fades(*b, 0.5, 0.5);
        fades(*c, 0.5, 0.5);
        manager().pushScreen(GAME, a);
        manager().pushScreen(GAME, b);
        if (withQueuedChange)
            manager().pushScreen(GAME, c);
        tick(250);
        log.clear();
        events.clear();

        manager().popAllScreens(GAME);
        EXPECT_TRUE(a->isDisposed());
        EXPECT_TRUE(b->isDisposed());
        EXPECT_EQ(c->isDisposed(), withQueuedChange);
        EXPECT_FALSE(layer(GAME)->isActive());
        EXPECT_FALSE(layer(GAME)->isChanging());
        EXPECT_EQ(layer(GAME)->numChildren(), 0);
        for (int i = 0; i < 8; ++i)
            tick(250);
        EXPECT_THAT(log, IsEmpty()) << "no hook runs on a disposed screen";
        EXPECT_THAT(events, ElementsAre("REMOVED a"));
        EXPECT_EQ(manager().getTopLayerName(), std::nullopt);
        EXPECT_EQ(linesWith("Transition created"), linesWith("Disposing: "));
    }
}

TEST_F(ScreenLayerTest, ACoveredScreenPoppedByNameWhileAChangePlaysNeverComesOrLeavesAgain)
{
    // a leaves over 0.5 s for b, and c is pushed over b meanwhile. Popping b by name (it is
    // covered by c in the stack) disposes it at once. Before b has arrived, it is never
    // placed nor announced; once it has arrived, it is taken off the layer when its turn to
    // leave comes, announced as removed, and none of its hooks runs after its disposal.
    for (const bool bArrived : {false, true}) {
        SCOPED_TRACE(bArrived ? "b shown" : "b not arrived");
        manager().popAllScreens(GAME);
        tick(1000);
        const auto a = screen("a");
        const auto b = screen("b");
        const auto c = screen("c");
        fades(*a, 0, 0.5);
        fades(*b, 0.5, 0.5);
        manager().pushScreen(GAME, a);
        log.clear();
        events.clear();
        manager().pushScreen(GAME, b);
        tick(250);
        if (bArrived)
            tick(250); // a has gone, b is fading in
        manager().pushScreen(GAME, c);

        manager().popScreen(GAME, b);
        EXPECT_TRUE(b->isDisposed());
        EXPECT_THAT(layer(GAME)->screens(), ElementsAre(a, c));
        for (int i = 0; i < 4; ++i)
            tick(250);
        if (bArrived) {
            EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "b.startIn", "c.startIn",
                                         "c.inComplete"));
            EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED b", "REMOVED b", "ADDED c"));
        } else {
            EXPECT_THAT(log, ElementsAre("a.startOut", "a.outComplete(keep)", "c.startIn", "c.inComplete"));
            EXPECT_THAT(events, ElementsAre("REMOVED a", "ADDED c"));
        }
        EXPECT_EQ(b->parent(), nullptr);
        EXPECT_THAT(layer(GAME)->activeScreens(), ElementsAre(c));
        EXPECT_FALSE(layer(GAME)->isChanging());
    }
}

TEST_F(ScreenLayerTest, AScreenPoppedWhileItStillLeavesDoesNotComeBackForAWaitingChange)
{
    // b fades out for c; c is popped before it has arrived, which would bring b back, and b
    // is popped too while it is still leaving. b leaves once and is disposed; nothing arrives.
    const auto b = screen("b");
    fades(*b, 0.5, 0.5);
    manager().pushScreen(GAME, b);
    tick(500);
    log.clear();
    events.clear();

    manager().pushScreen(GAME, screen("c"));
    tick(250);
    manager().popScreen(GAME);
    manager().popScreen(GAME);
    EXPECT_FALSE(b->isDisposed()) << "still on display";
    for (int i = 0; i < 4; ++i)
        tick(250);

    EXPECT_THAT(log, ElementsAre("b.startOut", "b.outComplete(keep)"));
    EXPECT_THAT(events, ElementsAre("REMOVED b"));
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(layer(GAME)->isActive());
    EXPECT_FALSE(layer(GAME)->isChanging());
}
