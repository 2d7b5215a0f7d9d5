/*
 * Drives fade, scale, slide and split-slide transitions on a simulated stage and game loop, and
 * checks where their targets stand at chosen moments. A test builds a transition around a target,
 * calls start with a counting callback, advances time with tick and reads the target back.
 * Durations are in seconds and ticks in milliseconds, so tick(250) is half of a 0.5 transition.
 * The rule running through the tests is that a run reports completion once, whether it plays out,
 * is cleaned up, is replaced by a new start or ends through disposal.
 */
#include "tindrel/ui/transition/TransitionBase.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/transition/TransitionScale.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"
#include "tindrel/ui/transition/TransitionSplitSlide.hpp"

using platform::display::DisplayObjectContainer;
using platform::display::Point;
using platform::display::Quad;
using platform::runtime::Error;
using platform::runtime::Function;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::testing::ScreenWorld;
using namespace tindrel::ui::transition;

namespace {

class TransitionTest : public ScreenWorld, public testing::Test {
  protected:
    /// A 200 by 100 sprite at (100, 50) on the stage.
    std::shared_ptr<DisplayObjectContainer> sprite()
    {
        // The quad gives the container its area: at this position it covers x 100 to 300 and y 50
        // to 150 on the stage, which the hit tests depend on.
        auto s = std::make_shared<DisplayObjectContainer>();
        s->addChild(std::make_shared<Quad>(200, 100));
        s->setX(100);
        s->setY(50);
        stage->addChild(s);
        return s;
    }
    // The callback holds a reference to the caller's int, so that int has to outlive any run that
    // can still call it.
    Function counter(int& count)
    {
        return Function::keyed(&count, "count", [&count] { ++count; });
    }
};

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST_F(TransitionTest, FadeRunsOnTheGameLoopAndCompletesOnceWithItsShieldKeptUntilCleanUp)
{
    const auto target = sprite();
    TransitionFade fade(target, 0.5, true);
    int completed = 0;
    fade.start(counter(completed));
    EXPECT_EQ(target->alpha(), 0);
    const auto shield = fade.inputBlocker();
    ASSERT_NE(shield, nullptr);
    // Being the last child puts the shield above the target's own content, so a touch meets it
    // first.
    EXPECT_EQ(target->getChildAt(target->numChildren() - 1), shield);
    // The shield covers the target's own area and catches touches there.
    EXPECT_EQ(stage->hitTest(Point{150, 100}, true), shield.get());
    EXPECT_EQ(stage->hitTest(Point{50, 20}, true), stage.get());

    tick(250);
    EXPECT_DOUBLE_EQ(target->alpha(), 0.5);
    loop.deactivate();
    // Only 250 ms of the fade are left here, so this tick would finish it if the loop still
    // counted time.
    tick(1000);
    EXPECT_DOUBLE_EQ(target->alpha(), 0.5) << "stands still while the loop is deactivated";
    loop.activate();
    // 250 ms before the pause and 250 ms after it make up the full 0.5 s; the paused second adds
    // nothing.
    tick(250);
    EXPECT_DOUBLE_EQ(target->alpha(), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(shield->parent(), target.get()) << "kept until clean-up";
    tick(250);
    EXPECT_EQ(completed, 1);

    // The run has already completed, so clean-up removes the shield without calling back a second
    // time.
    fade.cleanUp();
    EXPECT_EQ(shield->parent(), nullptr);
    EXPECT_FALSE(fade.isStarted());
    EXPECT_EQ(completed, 1);
}

TEST_F(TransitionTest, ScreenWideShieldSwallowsTouchesAnywhereOnTheStage)
{
    const auto target = sprite();
    TransitionFade fade(target, 0.5, false);
    // Set between construction and start, because the shield is in place as soon as start returns.
    fade.blocksScreenInput = true;
    fade.start({});
    EXPECT_EQ(stage->hitTest(Point{5, 5}, true), fade.inputBlocker().get());
    EXPECT_EQ(stage->hitTest(Point{1275, 795}, true), fade.inputBlocker().get());

    TransitionFade unshielded(target, 0.5, false);
    unshielded.blocksInput = false;
    unshielded.start({});
    EXPECT_EQ(unshielded.inputBlocker(), nullptr);
}

TEST_F(TransitionTest, ARunCutShortStillCompletesAndARestartReplaysFromTheStartValues)
{
    const auto target = sprite();
    // The coordinates read x from, x to, y from, y to: x goes from 0 to 300, and y from the
    // target's own 50 to 400.
    TransitionSlide slide(target, 1, "linear", 0, 300, NaN, 400);
    EXPECT_EQ(slide.yFrom(), 50) << "not-a-number is the target's own coordinate at construction";
    int first = 0;
    // The returned value identifies this run, so that a late clean-up can name the run it belongs
    // to.
    const auto run = slide.start(counter(first));
    tick(500);
    EXPECT_DOUBLE_EQ(target->x(), 150);
    // Halfway through, clean-up jumps to the end values and reports completion instead of leaving
    // the target at x 150.
    slide.cleanUp();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(target->x(), 300);
    EXPECT_EQ(target->y(), 400);

    int second = 0;
    // The target now stands at (300, 400), yet y goes back to 50: the start values were fixed at
    // construction and are not read again for each run.
    slide.start(counter(second));
    EXPECT_EQ(target->x(), 0);
    EXPECT_EQ(target->y(), 50);
    slide.cleanUpRun(run);
    EXPECT_TRUE(slide.isStarted()) << "an earlier run's clean-up leaves the current run alone";
    // Starting again cuts the running one short.
    int third = 0;
    slide.start(counter(third));
    EXPECT_EQ(second, 1);
    tick(1000);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(target->x(), 300);

    // Disposal also completes a run in progress and forgets the target.
    int fourth = 0;
    slide.start(counter(fourth));
    slide.dispose();
    EXPECT_EQ(fourth, 1);
    EXPECT_EQ(slide.target(), nullptr);
}

TEST_F(TransitionTest, ScaleGoesFromTheSecondFactorToTheFirst)
{
    const auto target = sprite();
    // After the duration come the factor to reach and then the one to start from, so the sprite
    // grows from 0.5 to 1.
    TransitionScale scale(target, 0.5, 1, 0.5, "easeOutBack");
    scale.start({});
    EXPECT_EQ(target->scaleX(), 0.5);
    EXPECT_EQ(target->scaleY(), 0.5);
    // The tick spans the whole duration, because easeOutBack overshoots on the way and only
    // settles on the target factor at the end.
    tick(500);
    EXPECT_DOUBLE_EQ(target->scaleX(), 1);
    EXPECT_DOUBLE_EQ(target->scaleY(), 1);
}

TEST_F(TransitionTest, SplitSlideMovesBothTargetsAndCleanUpLeavesThemAtTheirEnds)
{
    const auto left = sprite();
    const auto right = sprite();
    // The move has to come before construction, since the missing right end point is filled from
    // the position held at that moment.
    right->setX(700);
    TransitionSplitSlide split(left, right, 1, "linear", {-200, 0}, {0, 0}, Point{1280, 0});
    EXPECT_EQ(split.rightTo().x, 700) << "a missing right point is the right target's position";
    int completed = 0;
    split.start(counter(completed));
    EXPECT_EQ(left->x(), -200);
    EXPECT_EQ(right->x(), 1280);
    // Halfway, left is at -200 + 100 = -100 and right at 1280 - 290 = 990, half of its 580 points
    // of travel.
    tick(500);
    EXPECT_DOUBLE_EQ(left->x(), -100);
    EXPECT_DOUBLE_EQ(right->x(), 990);
    split.cleanUp();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(left->x(), 0);
    EXPECT_EQ(right->x(), 700);
    EXPECT_EQ(split.rightTween(), nullptr);

    // The left point is null here as well, but the argument count is checked first and decides the
    // message.
    EXPECT_THAT([] { TransitionSplitSlide::fromArguments({Value(), Value(), 1, "linear", Value()}); },
                ThrowsMessage<Error>(StrEq("Argument count mismatch on TransitionSplitSlide. Expected 6 to 8, got 5.")));
    const auto built = TransitionSplitSlide::fromArguments(
        {Value(left), Value(right), 1, "linear", Value::map({{"x", 1}, {"y", 2}}), Value::map({{"x", 3}}), Value()});
    EXPECT_EQ(built->xFrom(), 1);
    EXPECT_EQ(built->yFrom(), 2);
    // The seventh argument, right-from, is null and falls back to the right target's position,
    // which the clean-up above left at 700. The left-to record without a y is accepted.
    EXPECT_EQ(built->rightFrom().x, 700);
}

TEST_F(TransitionTest, SplitSlideDataWithoutBothLeftPointsIsRefused)
{
    const auto left = sprite();
    const auto right = sprite();
    const Value point = Value::map({{"x", 1}, {"y", 2}});
    // Unlike the right points, the left ones have no fallback. The message gives the argument's
    // place counted from 1 and the value received, so a number such as 40 is refused just as null
    // is.
    const struct {
        Value leftFrom;
        Value leftTo;
        const char* message;
    } cases[] = {
        {Value(), point,
         "Missing point on TransitionSplitSlide. Expected an {x, y} record as argument 5 (left-from), got null."},
        {point, Value(),
         "Missing point on TransitionSplitSlide. Expected an {x, y} record as argument 6 (left-to), got null."},
        {point, Value(40),
         "Missing point on TransitionSplitSlide. Expected an {x, y} record as argument 6 (left-to), got 40."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_THAT(
            [&] {
                TransitionSplitSlide::fromArguments({Value(left), Value(right), 1, "linear", c.leftFrom, c.leftTo});
            },
            ThrowsMessage<Error>(StrEq(c.message)));
    }
}

TEST_F(TransitionTest, WithoutATargetARunCompletesAtOnce)
{
    TransitionFade fade(nullptr, 0.5, true);
    int completed = 0;
    // Completion arrives inside start itself, with no tick, so a caller waiting for the callback
    // is not left hanging.
    fade.start(counter(completed));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(fade.isStarted());
    // The easing name is checked in the constructor, before any run and even without a target.
    EXPECT_THAT([] { TransitionScale(nullptr, 1, 1, 0, "wobble"); },
                ThrowsMessage<Error>(StrEq("Invalid transition [wobble]")));
}
