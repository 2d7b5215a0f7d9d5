/*
 * Feeds tweens, delayed calls and jugglers fixed time steps and checks the property values, the
 * callback order and the step on which each one ends. No real clock is involved: time moves only
 * through advanceTime, called directly or passed on by a Juggler. Callbacks append to a Calls log,
 * so one comparison covers both how often and in what order they ran. The later tests repeat
 * half-second durations with steps whose floating-point sums may miss 0.5 slightly.
 */
#include "platform/display/Tween.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/DelayedCall.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using platform::runtime::Function;
using platform::runtime::Value;
using platform::runtime::ValueList;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

/// Records named calls in order.
struct Calls {
    std::vector<std::string> log;
    // The returned function captures this, so the Calls object must still exist whenever the
    // callback runs.
    Function make(const std::string& name)
    {
        return Function::keyed(this, name, [this, name] { log.push_back(name); });
    }
    // Logs the name with the event type, as in "notice:removeFromJuggler", so the log shows which
    // event arrived as well as when.
    EventListener listener(const std::string& name)
    {
        return EventListener::keyed(this, name, [this, name](Event& e) { log.push_back(name + ":" + e.type()); });
    }
};

} // namespace

TEST(TweenTest, StartValuesAreReadOnTheFirstAdvanceNotAtCreation)
{
    auto quad = std::make_shared<Quad>(10, 10);
    quad->setX(10);
    auto tween = std::make_shared<Tween>(quad, 1.0);
    tween->animate("x", 110);
    tween->fadeTo(0);
    quad->setX(50); // moved after the tween was made: the tween starts from here
    tween->advanceTime(0.5);
    // Half of the way from 50 to 110. A start read at creation, 10, would give 60 instead.
    EXPECT_DOUBLE_EQ(quad->x(), 80);
    EXPECT_DOUBLE_EQ(quad->alpha(), 0.5);
    tween->advanceTime(0.5);
    EXPECT_DOUBLE_EQ(quad->x(), 110);
    EXPECT_TRUE(tween->isComplete());
}

TEST(TweenTest, ADelayHoldsTheStartAndItsValues)
{
    auto quad = std::make_shared<Quad>(10, 10);
    auto tween = std::make_shared<Tween>(quad, 1.0, "easeIn");
    tween->moveTo(100, 200);
    tween->setDelay(0.5);
    Calls calls;
    tween->setOnStart(calls.make("start"));
    tween->advanceTime(0.4);
    EXPECT_TRUE(calls.log.empty());
    quad->setX(20); // still in the delay: the start value is read later
    // 0.4 + 0.2 - 0.5 leaves 0.1: the part of a step beyond the delay counts towards the run.
    tween->advanceTime(0.2); // 0.1 s into the tween: easeIn(0.1) = 0.001
    EXPECT_THAT(calls.log, ElementsAre("start"));
    EXPECT_NEAR(quad->x(), 20 + 80 * 0.001, 1e-9);
    EXPECT_NEAR(quad->y(), 200 * 0.001, 1e-9);
}

// The order matters to a listener that drops the tween on the notice: by the time onComplete runs,
// that has already happened, so the callback may safely look at or reuse the tween.
TEST(TweenTest, TheRemovalNoticeComesBeforeOnCompleteWhichGetsItsArguments)
{
    auto quad = std::make_shared<Quad>(10, 10);
    auto tween = std::make_shared<Tween>(quad, 0.3);
    tween->scaleTo(2);
    Calls calls;
    tween->addEventListener(Event::REMOVE_FROM_JUGGLER, calls.listener("notice"));
    ValueList received;
    // Only the address of owner is used, as part of the callback's key; its value is never read.
    int owner = 0;
    tween->setOnComplete(AnimationCallback(AnimationCallback::WithArgs::keyed(&owner, "done",
                                                                              [&](const ValueList& args) {
                                                                                  calls.log.push_back("complete");
                                                                                  // Keeps a copy, because args is only a reference and
                                                                                  // the check comes after the callback has returned.
                                                                                  received = args;
                                                                              }),
                                           ValueList{Value("a"), Value(2)}));
    tween->setOnUpdate(calls.make("update"));
    tween->advanceTime(0.2);
    tween->advanceTime(0.2); // overshoots: ends at the end
    tween->advanceTime(0.2); // a finished tween does nothing more
    // Two updates for three advances: the second one clamps 0.4 s to the 0.3 s duration and
    // completes, the third leaves no entry.
    EXPECT_THAT(calls.log, ElementsAre("update", "update", "notice:removeFromJuggler", "complete"));
    EXPECT_THAT(received, ElementsAre(Value("a"), Value(2)));
    EXPECT_DOUBLE_EQ(quad->scaleX(), 2);
}

TEST(TweenTest, RepeatsReverseAndRoundAsAsked)
{
    auto quad = std::make_shared<Quad>(10, 10);
    auto tween = std::make_shared<Tween>(quad, 1.0);
    tween->animate("x", 10);
    // The count is the total number of runs, not the extra ones: here one forwards and one
    // backwards.
    tween->setRepeatCount(2);
    tween->setReverse(true);
    tween->setRoundToInt(true);
    Calls calls;
    tween->setOnRepeat(calls.make("repeat"));
    tween->setOnComplete(calls.make("complete"));
    tween->advanceTime(0.26);
    EXPECT_EQ(quad->x(), 3); // 2.6 rounded
    tween->advanceTime(1.0); // the first run ends and 0.26 s of the second, backwards
    // The second run starts from 10 and goes down: 10 - 2.6 = 7.4, rounded to 7.
    EXPECT_EQ(quad->x(), 7);
    EXPECT_THAT(calls.log, ElementsAre("repeat"));
    EXPECT_FALSE(tween->isComplete());
    tween->advanceTime(1.0);
    // A reversed last run ends at the start value, not at the animated end value of 10.
    EXPECT_EQ(quad->x(), 0);
    // The end of the last run reports only "complete"; "repeat" is kept for runs that are followed
    // by another.
    EXPECT_THAT(calls.log, ElementsAre("repeat", "complete"));
    EXPECT_TRUE(tween->isComplete());
}

TEST(TweenTest, TweensWithoutPropertiesOrTimeOrTargetStillRunTheirCallbacks)
{
    Calls calls;
    auto quad = std::make_shared<Quad>(1, 1);
    auto timer = std::make_shared<Tween>(quad, 0.5); // animates nothing: a timer
    timer->setOnComplete(calls.make("timer"));
    timer->advanceTime(0.25);
    timer->advanceTime(0.25);

    auto instant = std::make_shared<Tween>(quad, 0.0);
    instant->animate("y", 40);
    instant->setOnComplete(calls.make("instant"));
    // With a duration of zero the first step ends the tween, so progress must not be found by
    // dividing by the duration.
    instant->advanceTime(0.01);
    EXPECT_EQ(quad->y(), 40);

    auto orphan = std::make_shared<Tween>(quad, 1.0);
    orphan->animate("x", 100);
    orphan->setOnComplete(calls.make("orphan"));
    quad.reset(); // the target goes: nothing is written, the tween still ends
    // One step of 2 s covers the whole duration, so completion is checked without any earlier
    // advance that saw the target.
    orphan->advanceTime(2);
    EXPECT_THAT(calls.log, ElementsAre("timer", "instant", "orphan"));
    EXPECT_TRUE(orphan->isComplete());
}

TEST(TweenTest, PropertiesAreFoundInTheRegistry)
{
    struct Gauge : platform::runtime::Object {
        double level = 0;
        double getLevel() const { return level; }
        void setLevel(double v) { level = v; }
    };
    // Registration has to come before animate, which looks the name up at once and throws for an
    // unknown one.
    Tween::registerProperty<Gauge>("level", &Gauge::getLevel, &Gauge::setLevel);
    auto gauge = std::make_shared<Gauge>();
    Tween tween(gauge, 1.0, "easeOut");
    tween.animate("level", 8);
    tween.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(gauge->level, 7); // 8 * 0.875

    // Properties belong to a target type: "x" works for the quads above but was not registered for
    // Gauge.
    EXPECT_THAT([&] { tween.animate("x", 1); }, ThrowsMessage<Error>(StrEq("Tween target has no property [x]")));
    auto quad = std::make_shared<Quad>(1, 1);
    // A bad transition name already fails in the constructor, before anything is animated.
    EXPECT_THAT([&] { Tween(quad, 1.0, "wobble"); }, ThrowsMessage<Error>(StrEq("Invalid transition [wobble]")));
}

TEST(JugglerTest, ACompletedTweensNextTweenRunsInTheSameAdvance)
{
    Juggler juggler;
    auto quad = std::make_shared<Quad>(1, 1);
    auto first = std::make_shared<Tween>(quad, 0.5);
    first->animate("x", 10);
    auto second = std::make_shared<Tween>(quad, 1.0);
    second->animate("x", 20);
    first->setNextTween(second);
    auto bystander = std::make_shared<Tween>(quad, 10.0);
    bystander->animate("y", 100);
    // The tween that ends goes in ahead of the bystander, so its removal happens while a later
    // entry still waits for its turn.
    juggler.add(first);
    juggler.add(bystander);

    juggler.advanceTime(0.5);
    // first ended and left; second came on and was advanced by this same step, reading its
    // start value (10) only now; the bystander after first was not skipped.
    EXPECT_FALSE(juggler.contains(first.get()));
    EXPECT_TRUE(juggler.contains(second.get()));
    // second gets the full 0.5 s step, although first used all of it: 10 + (20 - 10) * 0.5 = 15.
    EXPECT_DOUBLE_EQ(quad->x(), 15);
    // 100 * 0.5 / 10 = 5, so the bystander was advanced exactly once; a skip would give 0 and a
    // double advance 10.
    EXPECT_DOUBLE_EQ(quad->y(), 5);

    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(quad->x(), 20);
    EXPECT_FALSE(juggler.contains(second.get()));
    EXPECT_EQ(juggler.size(), 1u);
}

TEST(JugglerTest, RemovalsDuringAnAdvanceTakeEffectAtOnce)
{
    Juggler juggler;
    Calls calls;
    std::shared_ptr<DelayedCall> victim;
    // Declared before the call is made because its callback captures the variable by reference and
    // needs it filled by the time it runs.
    std::shared_ptr<DelayedCall> remover;
    int owner = 0;
    remover = std::make_shared<DelayedCall>(Function::keyed(&owner, "remover", [&] {
                                                calls.log.push_back("remover");
                                                // On the second advance the victim is already gone,
                                                // so this also covers removing something the juggler
                                                // does not hold.
                                                juggler.remove(victim.get());
                                                juggler.remove(remover.get()); // itself, again
                                                juggler.add(remover);          // back, not advanced twice
                                            }),
                                            0.1);
    // A repeat count of 0 means no end, so the call stays unfinished and can be put back after
    // each run.
    remover->setRepeatCount(0);
    victim = std::make_shared<DelayedCall>(calls.make("victim"), 0.1);
    juggler.add(remover);
    juggler.add(victim);
    juggler.advanceTime(0.1);
    // The victim was due in this same step, but it was removed before its turn came and must not
    // run.
    EXPECT_THAT(calls.log, ElementsAre("remover"));
    EXPECT_FALSE(juggler.contains(victim.get()));
    EXPECT_TRUE(juggler.contains(remover.get()));
    juggler.advanceTime(0.1);
    // Being removed and added again inside its own callback does not stop the remover from running
    // on the next due step.
    EXPECT_THAT(calls.log, ElementsAre("remover", "remover"));
}

TEST(JugglerTest, DelayedCallsAndTweenRemovalByTarget)
{
    Juggler juggler;
    Calls calls;
    // delayCall both adds the call to the juggler and returns it, so it can still be configured or
    // inspected.
    const auto call = juggler.delayCall(calls.make("once"), 0.5);
    auto repeating = juggler.delayCall(calls.make("tick"), 0.25);
    // Three calls in total, due at 0.25, 0.5 and 0.75 s.
    repeating->setRepeatCount(3);
    juggler.advanceTime(0.3); // the first tick; 0.05 s count towards the next
    juggler.advanceTime(0.3); // 0.6: "once" (added first, advanced first), then the second tick
    juggler.advanceTime(0.3); // the third and last tick
    // A long extra step shows that finished calls have left the juggler and do not run again.
    juggler.advanceTime(1.0);
    EXPECT_THAT(calls.log, ElementsAre("tick", "once", "tick", "tick"));
    EXPECT_TRUE(call->isComplete());
    EXPECT_EQ(juggler.size(), 0u);

    auto a = std::make_shared<Quad>(1, 1);
    auto b = std::make_shared<Quad>(1, 1);
    juggler.add(std::make_shared<Tween>(a, 1.0));
    juggler.add(std::make_shared<Tween>(a, 2.0));
    juggler.add(std::make_shared<Tween>(b, 1.0));
    EXPECT_TRUE(juggler.containsTweens(a.get()));
    // Removes both tweens of this target at once and leaves the one on the other quad.
    juggler.removeTweens(a.get());
    EXPECT_FALSE(juggler.containsTweens(a.get()));
    EXPECT_TRUE(juggler.containsTweens(b.get()));
    juggler.purge();
    EXPECT_EQ(juggler.size(), 0u);
}

// A zero delay is always due, so without a limit of one call per advance an endless repeat would
// never leave the loop.
TEST(DelayedCallTest, ACallWithoutDelayIsMadeOncePerAdvance)
{
    Calls calls;
    DelayedCall call(calls.make("now"), 0);
    call.setRepeatCount(0);
    call.advanceTime(1);
    call.advanceTime(1);
    EXPECT_THAT(calls.log, ElementsAre("now", "now"));
}

TEST(TweenTest, RoundedValuesTakeHalvesTowardsPlusInfinity)
{
    struct Case {
        double end;      // from 0, over one second
        double seconds;  // advanced
        double expected;
    };
    // 0.25 and 0.375 are exact in binary, so the halves below are true halves and not values just
    // beside them.
    const Case cases[] = {
        {-10, 0.25, -2},  // -2.5
        {10, 0.25, 3},    // 2.5
        {-2, 0.25, 0},    // -0.5
        {-14, 0.25, -3},  // -3.5
        {-10, 0.375, -4}, // -3.75
        {-6, 0.375, -2},  // -2.25
    };
    for (const auto& c : cases) {
        auto quad = std::make_shared<Quad>(1, 1);
        auto tween = std::make_shared<Tween>(quad, 1.0);
        tween->animate("x", c.end);
        tween->setRoundToInt(true);
        tween->advanceTime(c.seconds);
        EXPECT_EQ(quad->x(), c.expected) << c.end << " after " << c.seconds;
    }
}

namespace {

/// Steps of a clock that reach half a second, the way the engine's clocks make them.
struct HalfSecondSteps {
    std::string name;
    std::vector<double> seconds;
};

// Every list adds up to half a second only with its last step, which is what the tests below rely
// on. In floating point the sum may land just under or over 0.5, so an exact comparison could end
// a step late or leave a false remainder.
std::vector<HalfSecondSteps> halfSecondSteps()
{
    std::vector<HalfSecondSteps> all{{"ten of 50 ms", std::vector<double>(10, 0.05)},
                                     {"five of 100 ms", std::vector<double>(5, 0.1)},
                                     {"fifteen of a thirtieth", std::vector<double>(15, 1.0 / 30)},
                                     {"fifty of 10 ms", std::vector<double>(50, 0.01)}};
    // A timer of 1000 / 30 ms on a millisecond clock: 33 or 34 ms a tick.
    HalfSecondSteps wholeMillis{"fifteen of 33 or 34 ms", {}};
    // Each tick is the difference between two rounded times: 33 - 0 = 33, 67 - 33 = 34, 100 - 67 =
    // 33. The differences telescope, so the fifteen ticks make exactly 500 ms however the single
    // ones are rounded.
    for (int k = 1; k <= 15; ++k)
        wholeMillis.seconds.push_back(static_cast<double>(std::lround(k * 1000.0 / 30) - std::lround((k - 1) * 1000.0 / 30)) / 1000);
    all.push_back(wholeMillis);
    return all;
}

} // namespace

TEST(TweenTest, AHalfSecondFadeEndsOnTheStepThatReachesHalfASecond)
{
    for (const auto& steps : halfSecondSteps()) {
        auto quad = std::make_shared<Quad>(1, 1);
        auto fade = std::make_shared<Tween>(quad, 0.5);
        fade->fadeTo(0);
        // Stops before the last step, so the fade can be seen unfinished first and finished one
        // step later.
        for (std::size_t i = 0; i + 1 < steps.seconds.size(); ++i)
            fade->advanceTime(steps.seconds[i]);
        EXPECT_FALSE(fade->isComplete()) << steps.name;
        fade->advanceTime(steps.seconds.back());
        EXPECT_TRUE(fade->isComplete()) << steps.name;
        // Compared exactly: ending must write the end value itself, not one a rounding error away
        // from it.
        EXPECT_EQ(quad->alpha(), 0) << steps.name;
    }
}

TEST(TweenTest, AHalfSecondDelayThenAHalfSecondRunEndsOnTheStepThatReachesOneSecond)
{
    for (const auto& steps : halfSecondSteps()) {
        auto quad = std::make_shared<Quad>(1, 1);
        auto tween = std::make_shared<Tween>(quad, 0.5);
        tween->animate("x", 10);
        tween->setDelay(0.5);
        Calls calls;
        tween->setOnStart(calls.make("start"));
        for (const double s : steps.seconds)
            tween->advanceTime(s);
        // A rounding remainder past the delay must not count as time in the run, or "start" would
        // be logged here for some of the step lists.
        EXPECT_TRUE(calls.log.empty()) << steps.name; // the delay is over, the run not begun
        // The same steps once more cover the run; any error left over from the delay must not move
        // the end to another step.
        for (std::size_t i = 0; i + 1 < steps.seconds.size(); ++i)
            tween->advanceTime(steps.seconds[i]);
        EXPECT_FALSE(tween->isComplete()) << steps.name;
        tween->advanceTime(steps.seconds.back());
        EXPECT_TRUE(tween->isComplete()) << steps.name;
        EXPECT_EQ(quad->x(), 10) << steps.name;
    }
}

TEST(DelayedCallTest, AHalfSecondCallIsMadeOnTheStepThatReachesHalfASecond)
{
    for (const auto& steps : halfSecondSteps()) {
        Calls calls;
        DelayedCall once(calls.make("once"), 0.5);
        DelayedCall repeating(calls.make("again"), 0.5);
        repeating.setRepeatCount(2);
        for (std::size_t i = 0; i + 1 < steps.seconds.size(); ++i) {
            // once goes first in every step, which fixes the order of the two log entries when
            // both fall due together.
            once.advanceTime(steps.seconds[i]);
            repeating.advanceTime(steps.seconds[i]);
        }
        EXPECT_TRUE(calls.log.empty()) << steps.name;
        once.advanceTime(steps.seconds.back());
        repeating.advanceTime(steps.seconds.back());
        EXPECT_THAT(calls.log, ElementsAre("once", "again")) << steps.name;
        // Only the repeating call goes on. Its second period starts from what the first left over,
        // and that must make it neither early nor late.
        for (std::size_t i = 0; i + 1 < steps.seconds.size(); ++i)
            repeating.advanceTime(steps.seconds[i]);
        EXPECT_THAT(calls.log, ElementsAre("once", "again")) << steps.name;
        repeating.advanceTime(steps.seconds.back());
        EXPECT_THAT(calls.log, ElementsAre("once", "again", "again")) << steps.name;
        EXPECT_TRUE(once.isComplete() && repeating.isComplete()) << steps.name;
    }
}
