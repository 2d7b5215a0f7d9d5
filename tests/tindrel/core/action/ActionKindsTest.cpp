/*
 * Tests single action kinds against a hand-driven clock: timed waits, waits for events, event
 * sending, scrolling and event delays. The fixture lends its GameLoop to Engine for the length of
 * a test, and the clock moves only when a test moves it, after which one loop tick passes the time
 * on. Results come back through ACTION_COMPLETE listeners, which either count completions or note
 * the tick in which a wait ended. Events travel over the process-wide GlobalEventBus, so tests
 * that add listeners there take them off again before their locals go out of scope.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/action/EventDelayAction.hpp"
#include "tindrel/core/action/ScrollToAction.hpp"
#include "tindrel/core/action/SendEventAction.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/core/action/WaitForEventAction.hpp"
#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using namespace tindrel::core::action;
using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::Engine;
using tindrel::core::GameLoop;
using tindrel::events::Events;
using tindrel::events::GameScrollEvent;
using tindrel::events::GlobalEventBus;

namespace {

class ActionKindsTest : public testing::Test {
protected:
    void SetUp() override { Engine::setGameLoop(&loop); }
    // Engine is given a pointer to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { Engine::setGameLoop(nullptr); }

    // Adds a counting listener to the action. Call it before start(), because some kinds complete
    // inside start(), as ScrollToAction does. The counter is shared and not reset here, so a test
    // that watches several actions in turn zeroes it first.
    int completions(Action& a)
    {
        a.addEventListener(Events::ACTION_COMPLETE, EventListener::keyed(this, "done", [this](Event&) { ++completed; }));
        return completed;
    }
    void tick(std::int64_t ms)
    {
        // The clock must move first: the loop reads it during tick() and passes on the time since
        // its last reading.
        clock.advance(ms);
        loop.tick();
    }

    // Declared before loop, which is built from it, because members are constructed in declaration
    // order.
    platform::runtime::ManualClock clock;
    GameLoop loop{clock, nullptr};
    int completed = 0;
};

} // namespace

TEST_F(ActionKindsTest, WaitForEventMatchesConditionsLoosely)
{
    struct Case {
        Value data;
        bool completes;
    };
    // Conditions ask for playerId 1. A value of 0 or no data at all fails, while the string "1"
    // matches the number 1 and the extra key "other" does no harm.
    const Case cases[] = {
        {Value::map({{"playerId", 0}}), false},
        {Value(), false},
        {Value::map({{"playerId", 1}}), true},
        {Value::map({{"playerId", "1"}, {"other", true}}), true},
    };
    for (const auto& c : cases) {
        completed = 0;
        auto wait = std::make_shared<WaitForEventAction>("TURN_COMPLETE", Value::map({{"playerId", 1}}));
        completions(*wait);
        wait->start();
        // Carries matching data under the wrong name, so it must not count in any of the cases.
        GlobalEventBus::dispatchEventWith("OTHER_EVENT", false, Value::map({{"playerId", 1}}));
        GlobalEventBus::dispatchEventWith("TURN_COMPLETE", false, c.data);
        GlobalEventBus::dispatchEventWith("TURN_COMPLETE", false, c.data); // stops listening after the first match
        EXPECT_EQ(completed, c.completes ? 1 : 0) << c.data.dump();
    }
    // No conditions: any event of the name, with or without data.
    completed = 0;
    auto any = std::make_shared<WaitForEventAction>("SCREEN_ADDED");
    completions(*any);
    any->start();
    GlobalEventBus::dispatchEventWith("SCREEN_ADDED");
    EXPECT_EQ(completed, 1);
}

TEST_F(ActionKindsTest, WaitCountsGameLoopTimeOnly)
{
    auto wait = std::make_shared<WaitAction>(0.5);
    completions(*wait);
    tick(100); // before start: not counted
    wait->start();
    tick(300);
    loop.deactivate();
    tick(10000);
    EXPECT_EQ(completed, 0);
    loop.activate();
    // 300 ms were counted before the pause. If this tick passed only its own 199 ms, the total
    // would be 499 and the wait would go on; it passes 10199 ms, so the wait ends.
    tick(199); // the first active tick passes the whole time since the last active one
    EXPECT_EQ(completed, 1);

    completed = 0;
    auto zero = std::make_shared<WaitAction>(0);
    completions(*zero);
    zero->start();
    EXPECT_EQ(completed, 0);
    tick(0); // ends on the next tick
    EXPECT_EQ(completed, 1);
}

TEST_F(ActionKindsTest, AHalfSecondWaitEndsOnTheFirstTickThatReachesHalfASecond)
{
    // Every row reaches 500 ms exactly at its endTick, for example 10 ticks of 50 ms. Ten
    // additions of 0.05 as doubles give 0.49999999999999994, so a plain running sum compared with
    // 0.5 would end one tick late, at 11.
    struct Case {
        double tickMillis;
        int endTick;
    };
    // 1000 / 30 ms: the game loop's own period, 33 or 34 whole milliseconds a tick.
    for (const Case c : {Case{50, 10}, Case{100, 5}, Case{1000.0 / 30, 15}, Case{10, 50}}) {
        completed = 0;
        auto wait = std::make_shared<WaitAction>(0.5);
        completions(*wait);
        wait->start();
        // The last tick of the case before has already read this clock value, so the first tick
        // below passes just its own share of time.
        const std::int64_t start = clock.millis();
        int endTick = 0;
        for (int k = 1; k <= 60 && endTick == 0; ++k) {
            // Rounds from the common start rather than adding up rounded steps: the readings are
            // 33, 67, 100 and so on, and tick 15 falls on 500. Fifteen steps of 33 ms would reach
            // only 495.
            clock.set(start + std::llround(k * c.tickMillis));
            loop.tick();
            if (completed)
                endTick = k;
        }
        EXPECT_EQ(endTick, c.endTick) << c.tickMillis << " ms a tick";
    }
}

TEST_F(ActionKindsTest, WaitsInARowEachCountFromTheirOwnStart)
{
    struct Case {
        std::vector<double> waits;
        std::vector<int> endTicks; // of 100 ms
    };
    // A wait that starts when its predecessor ends in a tick first counts the following tick. So
    // {0.1, 0} ends in ticks 1 and 2, and in {0, 0, 0.2} the last wait starts in tick 2, counts
    // ticks 3 and 4 and ends in 4.
    const Case cases[] = {
        {{0.5, 0.5, 0.5}, {5, 10, 15}},
        {{0.1, 0}, {1, 2}},
        {{0, 0, 0.2}, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        auto q = std::make_shared<ActionQueue>();
        std::vector<int> endTicks;
        int tickNumber = 0;
        for (const double w : c.waits) {
            auto wait = std::make_shared<WaitAction>(w);
            wait->addEventListener(Events::ACTION_COMPLETE, EventListener::keyed(this, "end", [&](Event&) {
                                       endTicks.push_back(tickNumber);
                                   }));
            q->enqueueAction(wait);
        }
        q->start(); // between ticks: the first wait counts from the next tick
        // tickNumber is set before each tick because the listeners read it by reference while the
        // tick runs. Twenty ticks go past the latest expected end, 15, so a surplus completion
        // would show up too.
        for (tickNumber = 1; tickNumber <= 20; ++tickNumber)
            tick(100);
        EXPECT_EQ(endTicks, c.endTicks) << testing::PrintToString(c.waits);
    }
}

TEST_F(ActionKindsTest, AWaitCountsTheTicksThatReadTheClockAfterItsStart)
{
    struct Case {
        std::string startedBy;
        double waitTime;
        int endTick; // of 100 ms
    };
    // Each wait is started in tick 2 or just before it. A deferred function runs before its tick
    // reads the clock, an updateable after.
    const Case cases[] = {
        {"between ticks", 0.1, 2},   {"a deferred function", 0.1, 2}, {"an updateable", 0.1, 3},
        {"between ticks", 0, 2},     {"a deferred function", 0, 2},   {"an updateable", 0, 3},
    };
    for (const auto& c : cases) {
        // Runs a test's function from within the loop's update phase.
        struct Starter : tindrel::core::IUpdateable {
            std::function<void()> onUpdate;
            void update(double) override { onUpdate(); }
        } starter;
        int tickNumber = 0;
        int endTick = 0;
        auto wait = std::make_shared<WaitAction>(c.waitTime);
        wait->addEventListener(Events::ACTION_COMPLETE,
                               EventListener::keyed(this, "end", [&](Event&) { endTick = tickNumber; }));
        // The deferred start is queued during tick 1 so that it runs in tick 2, the same tick in
        // which the updateable calls start() directly. The first wait can count tick 2 and ends
        // there; the second counts from tick 3.
        starter.onUpdate = [&] {
            if (c.startedBy == "a deferred function" && tickNumber == 1)
                loop.queueForNextRunLoop(platform::runtime::Function::keyed(this, "start", [&] { wait->start(); }));
            if (c.startedBy == "an updateable" && tickNumber == 2)
                wait->start();
        };
        loop.addUpdateable(starter);
        for (tickNumber = 1; tickNumber <= 5; ++tickNumber) {
            if (c.startedBy == "between ticks" && tickNumber == 2)
                wait->start();
            tick(100);
        }
        // starter is local to this iteration while the loop lives on, so it is taken off first.
        // tickNumber is 6 by now, so neither branch of onUpdate could fire in the extra tick.
        loop.removeUpdateable(starter);
        tick(0);
        EXPECT_EQ(endTick, c.endTick) << "started by " << c.startedBy << ", waiting " << c.waitTime;
    }
}

TEST_F(ActionKindsTest, SendEventListenerSeesTheSendingStepStillCurrent)
{
    auto q = std::make_shared<ActionQueue>();
    std::vector<std::string> log;
    auto send = std::make_shared<SendEventAction>("MATCH_END", false, Value::map({{"winner", "player"}}));
    // Runs while the send step is dispatching: the step has not yet left the queue, and the
    // listener may still enqueue a further step behind it.
    GlobalEventBus::addEventListener("MATCH_END", EventListener::keyed(this, "end", [&](Event& e) {
                                         log.push_back("listener current=" +
                                                       std::string(q->currentAction() == send ? "send" : "other") +
                                                       " winner=" + e.data().get("winner").toString());
                                         q->enqueueAction(std::make_shared<SendEventAction>("KEY_AWARDED"));
                                     }));
    GlobalEventBus::addEventListener("KEY_AWARDED",
                                     EventListener::keyed(this, "key", [&](Event&) { log.push_back("key"); }));
    q->enqueueAction(send);
    q->start();
    // The listeners capture locals by reference and the bus outlives this test. Removal names them
    // by the same owner and key, with an empty function in place of the original.
    GlobalEventBus::removeEventListener("MATCH_END", EventListener::keyed(this, "end", [](Event&) {}));
    GlobalEventBus::removeEventListener("KEY_AWARDED", EventListener::keyed(this, "key", [](Event&) {}));
    EXPECT_EQ(log, (std::vector<std::string>{"listener current=send winner=player", "key"}));
    // Both steps have run and left the queue within start(), without a tick.
    EXPECT_EQ(q->numActions(), 0u);
}

TEST_F(ActionKindsTest, ScrollToSendsNaNForAnUnusedAxisAndCompletes)
{
    double x = 0;
    double y = 0;
    bool bubbles = false;
    GlobalEventBus::addEventListener(GameScrollEvent::SCROLL_TO, EventListener::keyed(this, "scroll", [&](Event& e) {
                                         // The cast is unchecked and relies on SCROLL_TO being
                                         // sent as a GameScrollEvent.
                                         auto& s = static_cast<GameScrollEvent&>(e);
                                         x = s.x();
                                         y = s.y();
                                         bubbles = s.bubbles();
                                     }));
    // The flag after each coordinate says whether that axis is used: 10 with false arrives as NaN,
    // 40 with true arrives as 40.
    auto scroll = std::make_shared<ScrollToAction>(GameScrollEvent::SCROLL_TO, 10, false, 40, true, true);
    completions(*scroll);
    scroll->start();
    GlobalEventBus::removeEventListener(GameScrollEvent::SCROLL_TO, EventListener::keyed(this, "scroll", [](Event&) {}));
    // NaN is unequal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(y, 40);
    EXPECT_TRUE(bubbles);
    EXPECT_EQ(completed, 1);
}

TEST_F(ActionKindsTest, EventDelayYieldsUntilItsTargetSends)
{
    auto target = std::make_shared<EventDispatcher>();
    auto delay = std::make_shared<EventDelayAction>(target, "complete");
    completions(*delay);
    delay->start();
    EXPECT_TRUE(delay->yielding());
    GlobalEventBus::dispatchEventWith("complete"); // another dispatcher: ignored
    target->dispatchEventWith("complete");
    // The second event must not complete the action again; completed stays at 1.
    target->dispatchEventWith("complete");
    EXPECT_FALSE(delay->yielding());
    EXPECT_EQ(completed, 1);
}
