// The presentation actions the mission summary builds in code: tweens run as one step, a scope
// object shown or hidden.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Tween.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/action/SetVisibleAction.hpp"
#include "rivetfall/core/action/TweenWrapperAction.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::core::action {
namespace {

using platform::display::Tween;
using platform::runtime::Value;

// The engine is handed a bare pointer to this fixture's loop. It is set in the constructor body,
// when the members exist, and cleared in the destructor body, before they are destroyed, so the
// engine does not keep a pointer to a dead loop.
class TweenAndVisibilityActionsTest : public ::testing::Test {
  protected:
    TweenAndVisibilityActionsTest() { tindrel::Engine::setGameLoop(&loop); }
    ~TweenAndVisibilityActionsTest() override { tindrel::Engine::setGameLoop(nullptr); }

    /// Runs the action alone on a queue; counts its completions.
    void run(const std::shared_ptr<tindrel::core::action::Action>& action)
    {
        // The listener goes on before the action is queued, because an action may complete while
        // the queue is starting, as the empty tween list does. The count adds up over every run of
        // one test.
        action->addEventListener(
            tindrel::events::Events::ACTION_COMPLETE,
            platform::display::EventListener::keyed(this, "done", [this](platform::display::Event&) { ++completed; }));
        queue.enqueueAction(action);
        queue.start();
    }
    void tick(double seconds)
    {
        // The clock has to move before the loop ticks, or the tick would see no time passed.
        // Seconds become whole milliseconds, so 0.2 advances the clock by 200.
        clock.advance(static_cast<std::int64_t>(seconds * 1000));
        loop.tick();
    }
    std::shared_ptr<Tween> move(double seconds, double x)
    {
        auto tween = std::make_shared<Tween>(target, seconds);
        tween->animate("x", x);
        return tween;
    }

    // The clock is declared before the loop because members are built in this order and the loop
    // is built from the clock.
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop{clock, nullptr};
    tindrel::core::action::ActionQueue queue;
    std::shared_ptr<tindrel::ui::SpriteBase> target = std::make_shared<tindrel::ui::SpriteBase>();
    int completed = 0;
};

TEST_F(TweenAndVisibilityActionsTest, NoTweensOrCompletingAtOnceEndsTheStepAsItStartsWhileTheTweensRunOn)
{
    run(std::make_shared<TweenWrapperAction>(std::vector<std::shared_ptr<Tween>>{}));
    EXPECT_EQ(completed, 1);
    auto tween = move(0.5, 100);
    // With true as second argument the step completes during start, before any tick, which takes
    // the count from 1 to 2.
    run(std::make_shared<TweenWrapperAction>(tween, true));
    EXPECT_EQ(completed, 2);
    tick(0.6);
    EXPECT_DOUBLE_EQ(target->x(), 100) << "the tween still ran";
    EXPECT_EQ(completed, 2) << "and the step did not end again";
}

TEST_F(TweenAndVisibilityActionsTest, TwoChainsEndTheStepWhenTheLaterEndsAndEachKeepsItsOwnHandler)
{
    auto first = move(0.2, 10);
    auto second = move(0.2, 20);
    auto third = move(0.4, 30);
    first->setNextTween(second); // one chain of 0.4 s, and one tween of 0.4 s ending a tick later
    // The delay makes this chain last 0.1 + 0.4 = 0.5 s. After two ticks, at 0.4 s, only the first
    // chain is over; the third tick, at 0.6 s, passes the end of both.
    third->setDelay(0.1);
    int ownHandlers = 0;
    second->setOnComplete(platform::runtime::Function::keyed(this, "second", [&] { ++ownHandlers; }));
    third->setOnComplete(platform::runtime::Function::keyed(this, "third", [&] { ++ownHandlers; }));
    run(std::make_shared<TweenWrapperAction>(std::vector<std::shared_ptr<Tween>>{first, third}));
    EXPECT_EQ(completed, 0);
    tick(0.2);
    tick(0.2);
    EXPECT_EQ(ownHandlers, 1) << "the chain's last tween kept its handler";
    EXPECT_EQ(completed, 0) << "the later chain is still running";
    tick(0.2);
    EXPECT_EQ(ownHandlers, 2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenAndVisibilityActionsTest, SetVisibleShowsOrHidesItsScopeObjectAndRefusesAnotherKind)
{
    // The object starts hidden, so the first action has something to change.
    target->setVisible(false);
    queue.setObjectInScope("panel", Value(std::static_pointer_cast<platform::runtime::Object>(target)));
    queue.setObjectInScope("number", Value(3));
    run(std::make_shared<SetVisibleAction>("panel"));
    EXPECT_TRUE(target->visible());
    run(std::make_shared<SetVisibleAction>("panel", false));
    EXPECT_FALSE(target->visible());
    EXPECT_EQ(completed, 2);
    // The name is in scope but holds a number, and the error comes out of run itself.
    EXPECT_THROW(run(std::make_shared<SetVisibleAction>("number")), platform::runtime::Error);
}

} // namespace
} // namespace rivetfall::core::action
