/*
 * Tests ActionQueue as a whole: the order of steps and events, pausing, writing and rebuilding,
 * and the scope objects that steps share. Most tests enqueue small function steps that write to a
 * common log, some of which hand their done callback to the test so that it decides when the step
 * ends. watch() adds the queue's own events to the same log, so one comparison checks the order of
 * steps and events together. Rebuilding goes through the ObjectConstructor set on Engine, and
 * timed steps need the GameLoop set there as well.
 */
#include "tindrel/core/action/ActionQueue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/Quad.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/BasicFunctionAction.hpp"
#include "tindrel/core/action/WaitAction.hpp"
#include "tindrel/core/action/WaitForEventAction.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"

using namespace tindrel::core::action;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Error;
using platform::runtime::Value;
using tindrel::Engine;
using tindrel::core::ClassType;
using tindrel::core::GameLoop;
using tindrel::core::ObjectConstructor;
using tindrel::events::Events;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

using Log = std::vector<std::string>;

/// Registers the action kinds that a written queue may name.
class ActionConstructor : public ObjectConstructor {
public:
    // Each braced list holds one value per constructor parameter, in order. A kind not registered
    // here cannot be rebuilt, which RebuildingAnUnregisteredStepFails relies on.
    ActionConstructor()
    {
        registerClassType(ClassType::of<WaitAction>(Action::PACKAGE + "::WaitAction",
                                                    ClassType::constructor<WaitAction, double>({0.0})));
        registerClassType(ClassType::of<WaitForEventAction>(
            Action::PACKAGE + "::WaitForEventAction",
            ClassType::constructor<WaitForEventAction, std::string, Value>({std::string(), Value()})));
    }
};

// Sets up the two Engine-wide objects that queues depend on and holds the log that steps and
// watch() write to.
class ActionQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        Engine::setGameLoop(&loop);
        Engine::setObjectConstructor(std::make_shared<ActionConstructor>());
    }
    void TearDown() override
    {
        // Engine would otherwise keep a pointer to a loop that dies with the fixture, and the next
        // test would inherit this constructor.
        Engine::setGameLoop(nullptr);
        Engine::setObjectConstructor(nullptr);
    }

    /// Records the queue's events in order.
    void watch(ActionQueue& q)
    {
        for (const auto* name : {&Events::ACTION_QUEUE_ENQUEUED_ACTION, &Events::ACTION_QUEUE_YIELDED,
                                 &Events::ACTION_COMPLETE, &Events::ACTION_QUEUE_COMPLETE})
            q.addEventListener(*name, EventListener::keyed(this, *name, [this, name, &q](Event& e) {
                                   // Adds "(q)" when the event carries data and " paused" when the
                                   // queue is not running at that moment, so a paused queue
                                   // sending ACTION_COMPLETE with data gives "ACTION_COMPLETE(q)
                                   // paused".
                                   log.push_back(*name + (e.data().isNull() ? "" : "(q)") + (q.running() ? "" : " paused"));
                               }));
    }
    // Makes a step that logs its name and completes as soon as it has run, so a chain of them
    // finishes within one call.
    std::shared_ptr<BasicFunctionAction> step(const std::string& name)
    {
        return std::make_shared<BasicFunctionAction>(std::vector<std::function<void()>>{[this, name] { log.push_back(name); }});
    }
    void tick(std::int64_t ms)
    {
        clock.advance(ms);
        loop.tick();
    }

    platform::runtime::ManualClock clock;
    GameLoop loop{clock, nullptr};
    Log log;
};

} // namespace

TEST_F(ActionQueueTest, EmptyQueueCompletesAtOnceAndAutoPausesFirst)
{
    for (bool autoPause : {false, true}) {
        log.clear();
        auto q = std::make_shared<ActionQueue>();
        q->setAutoPauseWhenEmpty(autoPause);
        watch(*q);
        q->start();
        // With auto-pause the queue has already stopped when the first of the two events goes out,
        // so both entries end in " paused". No ACTION_QUEUE_YIELDED appears, as no step ran.
        const std::string suffix = autoPause ? "(q) paused" : "(q)";
        EXPECT_EQ(log, (Log{"ACTION_COMPLETE" + suffix, "ACTION_QUEUE_COMPLETE" + suffix}));
    }
}

TEST_F(ActionQueueTest, EventOrderForTheLastStep)
{
    auto q = std::make_shared<ActionQueue>();
    watch(*q);
    q->enqueueAction(step("one")); // paused queue: nothing runs
    EXPECT_EQ(log, (Log{"ACTION_QUEUE_ENQUEUED_ACTION paused"}));
    log.clear();
    q->start();
    // The step's own work comes first, then the queue reports yielding, and the two completion
    // events close the run.
    EXPECT_EQ(log, (Log{"one", "ACTION_QUEUE_YIELDED(q)", "ACTION_COMPLETE(q)", "ACTION_QUEUE_COMPLETE(q)"}));
    log.clear();
    // The queue stays running after it has emptied, so no second start() is needed. The enqueued
    // event still goes out before the step runs.
    q->enqueueAction(step("two")); // running and empty: runs inside enqueueAction
    EXPECT_EQ(log, (Log{"ACTION_QUEUE_ENQUEUED_ACTION", "two", "ACTION_QUEUE_YIELDED(q)", "ACTION_COMPLETE(q)",
                        "ACTION_QUEUE_COMPLETE(q)"}));
}

TEST_F(ActionQueueTest, UnshiftRunsNextAndClearKeepsTheCurrentStep)
{
    auto q = std::make_shared<ActionQueue>();
    std::function<void()> finish;
    // Keeps done in finish, so this step stays current until the test calls it.
    q->enqueueAction(BasicFunctionAction::withCallback([&](std::function<void()> done) {
        log.push_back("waiting");
        finish = done;
    }));
    q->enqueueAction(step("later"));
    q->start();
    q->unshiftAction(step("first"));
    // The count includes the current step: the waiting one, "first" and "later".
    EXPECT_EQ(q->numActions(), 3u);
    // Ends the waiting step and runs the other two before returning. The unshifted step goes ahead
    // of "later" but does not interrupt the current one.
    finish();
    EXPECT_EQ(log, (Log{"waiting", "first", "later"}));

    log.clear();
    // The queue is running and empty, so this step starts at once and replaces finish; "dropped"
    // has to wait behind it and is removed by clear().
    q->enqueueAction(BasicFunctionAction::withCallback([&](std::function<void()> done) { finish = done; }));
    q->enqueueAction(step("dropped"));
    q->clear();
    // Watching starts only now, so the enqueued events of the two steps above stay out of the log.
    watch(*q);
    finish();
    EXPECT_EQ(log, (Log{"ACTION_QUEUE_YIELDED(q)", "ACTION_COMPLETE(q)", "ACTION_QUEUE_COMPLETE(q)"}));
}

TEST_F(ActionQueueTest, PauseAndRestartCarryOnWithoutRunningTheStepAgain)
{
    auto q = std::make_shared<ActionQueue>();
    int calls = 0;
    std::function<void()> finish;
    q->enqueueAction(BasicFunctionAction::withCallback([&](std::function<void()> done) {
        ++calls;
        finish = done;
    }));
    q->enqueueAction(step("next"));
    q->start();
    q->pause();
    // Pausing the queue also pauses its current step, and start() below sets both running again.
    EXPECT_FALSE(q->currentAction()->running());
    q->start();
    EXPECT_EQ(calls, 1); // the waiting function is not called a second time
    EXPECT_TRUE(q->currentAction()->running());
    finish();
    EXPECT_EQ(log, (Log{"next"}));
}

TEST_F(ActionQueueTest, AStepThatCompletesWhileThePausedQueueWaitsResumesOnStart)
{
    auto q = std::make_shared<ActionQueue>();
    std::function<void()> finish;
    q->enqueueAction(BasicFunctionAction::withCallback([&](std::function<void()> done) { finish = done; }));
    q->enqueueAction(step("next"));
    watch(*q);
    q->start();
    q->pause();
    // The step may end while the queue is paused. The queue remembers this and moves on at the
    // next start(), without needing done to be called again.
    finish();
    EXPECT_TRUE(log.empty()); // paused: the next step waits
    q->start();
    // Two steps have run, yet ACTION_QUEUE_YIELDED appears once, after the last one.
    EXPECT_EQ(log, (Log{"next", "ACTION_QUEUE_YIELDED(q)", "ACTION_COMPLETE(q)", "ACTION_QUEUE_COMPLETE(q)"}));
}

TEST_F(ActionQueueTest, BasicFunctionActionForms)
{
    std::vector<Value> seen;
    // The values in the second argument reach the function as one list, in the order given.
    BasicFunctionAction withArgs([&](const BasicFunctionAction::Arguments& args) { seen = args; }, {1, "two"});
    withArgs.start();
    EXPECT_EQ(seen, (std::vector<Value>{1, "two"}));

    Log order;
    // Several functions form a single step and run one after the other within start().
    BasicFunctionAction several({[&] { order.push_back("a"); }, [&] { order.push_back("b"); }});
    several.start();
    EXPECT_EQ(order, (Log{"a", "b"}));
    // An empty list is refused on construction, not at start().
    EXPECT_THROW(BasicFunctionAction(std::vector<std::function<void()>>{}), Error);
}

TEST_F(ActionQueueTest, WrittenQueueRebuildsWithTheRunningStepFirst)
{
    auto q = std::make_shared<ActionQueue>();
    q->enqueueAction(std::make_shared<WaitForEventAction>("GO", Value::map({{"playerId", 1}})));
    q->enqueueAction(std::make_shared<WaitAction>(0.5));
    q->enqueueAction(std::make_shared<WaitForEventAction>("LAST"));
    q->start();
    const Value written = q->serialize();
    // The running step is written apart, under currentAction, and the waiting ones follow in order
    // under actions. A step built without conditions writes an empty map.
    EXPECT_EQ(written.dump(), R"({"currentAction":{"cls":"com.quorvane.tindrel.core.action::WaitForEventAction",)"
                              R"("data":{"eventId":"GO","conditions":{"playerId":1}}},"actions":[)"
                              R"({"cls":"com.quorvane.tindrel.core.action::WaitAction","data":{"waitTime":0.5}},)"
                              R"({"cls":"com.quorvane.tindrel.core.action::WaitForEventAction",)"
                              R"("data":{"eventId":"LAST","conditions":{}}}]})");
    // From here on only the rebuilt queue is driven.
    q->pause();
    q.reset();

    auto restored = std::make_shared<ActionQueue>();
    // Goes through text and back, so the queue is rebuilt from what a stored copy would hold.
    restored->deserialize(Value::parse(written.dump()));
    // The rebuilt current step is counted along with the two waiting ones, although nothing has
    // started yet.
    EXPECT_EQ(restored->numActions(), 3u);
    watch(*restored);
    restored->start(); // starts the restored current step
    // The string "1" still matches the number 1 after rebuilding. The event ends the first step
    // and starts the 0.5 s wait between ticks, so the next tick counts in full.
    tindrel::events::GlobalEventBus::dispatchEventWith("GO", false, Value::map({{"playerId", "1"}}));
    // 499 ms is 1 ms short, so the wait and the "LAST" step both remain.
    tick(499);
    EXPECT_EQ(restored->numActions(), 2u);
    tick(1); // 0.5 s credited since the wait started
    EXPECT_EQ(restored->numActions(), 1u);
    // Moving from one step to the next sends none of the watched events while another step is
    // waiting.
    EXPECT_TRUE(log.empty());
    tindrel::events::GlobalEventBus::dispatchEventWith("LAST");
    EXPECT_EQ(log, (Log{"ACTION_QUEUE_YIELDED(q)", "ACTION_COMPLETE(q)", "ACTION_QUEUE_COMPLETE(q)"}));
}

TEST_F(ActionQueueTest, RebuildingAnUnregisteredStepFails)
{
    ActionQueue q;
    // Steps are rebuilt in written order. The WaitAction, with no waitTime in its data, succeeds
    // before the unknown class is reached, so a failed deserialize can leave the queue partly
    // filled.
    const Value written = Value::parse(R"({"currentAction":null,"actions":[)"
                                       R"({"cls":"com.quorvane.tindrel.core.action::WaitAction","data":{}},)"
                                       R"({"cls":"com.example::Nope","data":{}}]})");
    EXPECT_THAT([&] { q.deserialize(written); },
                ThrowsMessage<Error>(StrEq("Unable to create object with classType [com.example.Nope]. Please make sure "
                                           "its been added to the object constructor.")));
    EXPECT_EQ(q.numActions(), 1u); // the step rebuilt before it stays
}

TEST_F(ActionQueueTest, ScopeObjectsByDottedKey)
{
    ActionQueue q;
    q.setObjectInScope("robot", Value::map({{"stats", Value::map({{"hp", 30}})}, {"parts", Value::list({"arm"})}}));
    // The part before the first dot names the scope object; the rest walks down through map keys
    // and, as in "parts.0" below, list positions.
    EXPECT_EQ(q.getObjectInScope("robot.stats.hp"), Value(30));
    EXPECT_EQ(q.getObjectInScope("robot.parts.0"), Value("arm"));
    // An absent last key gives null, but reading on from something absent throws, as "never.x"
    // does.
    EXPECT_TRUE(q.getObjectInScope("robot.missing").isNull());
    EXPECT_TRUE(q.getObjectInScope("never").isNull());
    EXPECT_THROW(q.getObjectInScope("never.x"), Error);
    q.setObjectInScope("a.b", 1); // stored whole, never found
    EXPECT_THROW(q.getObjectInScope("a.b"), Error); // "a" is absent

    auto other = std::make_shared<ActionQueue>();
    // From now on reads and writes both go to the other queue. "robot" is still held by q but can
    // no longer be reached through it.
    q.setOverrideScopeActionQueue(other);
    EXPECT_TRUE(q.getObjectInScope("robot").isNull());
    q.setObjectInScope("x", 2);
    EXPECT_EQ(other->getObjectInScope("x"), Value(2));
}

TEST_F(ActionQueueTest, DottedKeysReadThePublicPropertiesOfEngineObjects)
{
    const auto screen = std::make_shared<tindrel::ui::screen::ScreenBase>();
    screen->layerName = "SCREEN_LAYER_GAME";
    screen->isModal = true;
    screen->setName("screen_home");
    screen->setX(12);
    screen->setInTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(screen, 0.5, true));
    const auto backdrop = std::make_shared<platform::display::Quad>(10, 10, 0x336699);
    backdrop->setAlpha(0.5);

    ActionQueue q;
    q.setObjectInScope("gameScreen", Value(screen));
    q.setObjectInScope("steps", Value::map({{"first", Value(screen)}, {"backdrop", Value(backdrop)}}));
    // Covers plain members, a member of a nested object, an object that was never set and so reads
    // as null, and objects reached through a map first.
    const std::pair<const char*, Value> reads[] = {
        {"gameScreen.layerName", "SCREEN_LAYER_GAME"},
        {"gameScreen.name", "screen_home"},
        {"gameScreen.x", 12},
        {"gameScreen.isModal", true},
        {"gameScreen.initialized", false},
        {"gameScreen.inTransition.blocksInput", true},
        {"gameScreen.outTransition", Value()},
        {"steps.first.layerName", "SCREEN_LAYER_GAME"},
        {"steps.backdrop.alpha", 0.5},
        {"steps.backdrop.color", 0x336699},
    };
    for (const auto& [key, expected] : reads)
        EXPECT_EQ(q.getObjectInScope(key), expected) << key;

    // An object of a fixed class has no member it does not declare, and none is read from null.
    EXPECT_THAT([&] { q.getObjectInScope("gameScreen.layer"); },
                ThrowsMessage<Error>(StrEq("Cannot read property [layer] of object of classType "
                                           "[com.quorvane.tindrel.ui.screen::ScreenBase].")));
    // outTransition by itself reads as null without an error, as the table above shows; only the
    // step beyond it throws, and the message names just that last member.
    EXPECT_THAT([&] { q.getObjectInScope("gameScreen.outTransition.time"); },
                ThrowsMessage<Error>(StrEq("Cannot read property [time] of null.")));
}
