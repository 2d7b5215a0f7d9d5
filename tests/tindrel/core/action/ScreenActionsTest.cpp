/*
 * Tests two actions that work on the screen layers, using the manager and layers that ScreenWorld
 * provides. One waits until a given layer is revealed, the other puts a touch lock on the blocker
 * layer or takes it away.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tindrel/core/action/ToggleInteractionAction.hpp"
#include "tindrel/core/action/WaitForScreenRevealedAction.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::core::ScreenManager;
using tindrel::core::action::ToggleInteractionAction;
using tindrel::core::action::WaitForScreenRevealedAction;
using tindrel::events::Events;
using tindrel::ui::testing::ScreenWorld;

namespace {

class ScreenActionsTest : public ScreenWorld, public testing::Test {
  protected:
    int completions(tindrel::core::action::Action& action)
    {
        // Has to be added before start(), since ToggleInteractionAction completes inside it.
        action.addEventListener(Events::ACTION_COMPLETE,
                                EventListener::keyed(this, "complete", [this](Event&) { ++completed; }));
        return completed;
    }
    int completed = 0;
};

} // namespace

TEST_F(ScreenActionsTest, WaitForScreenRevealedIgnoresOtherLayers)
{
    const auto action = std::make_shared<WaitForScreenRevealedAction>(ScreenManager::SCREEN_LAYER_DIALOG);
    completions(*action);
    action->start();
    manager().pushScreen(ScreenManager::SCREEN_LAYER_GAME, screen("game"));
    // The game layer was revealed too, so the action has to tell layers apart and not just react
    // to the event name.
    EXPECT_EQ(completed, 0);
    manager().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, screen("dialog"));
    EXPECT_EQ(completed, 1);
    // The layer is not among the written conditions, which stay empty.
    EXPECT_EQ(action->serialize(), Value::map({{"eventId", "SCREEN_LAYER_REVEALED"}, {"conditions", Value::map()}}));
}

TEST_F(ScreenActionsTest, ToggleInteractionSwitchesTheTouchLockAndCompletesAtOnce)
{
    ToggleInteractionAction block(false, false);
    completions(block);
    block.start();
    EXPECT_EQ(completed, 1);
    // Completing does not stop the action: it still counts as running.
    EXPECT_TRUE(block.running());
    // ASSERT ends the test here if there is no modal, as the next line dereferences it.
    ASSERT_NE(layer(ScreenManager::SCREEN_LAYER_BLOCKER)->modal(), nullptr);
    EXPECT_EQ(layer(ScreenManager::SCREEN_LAYER_BLOCKER)->modal()->alpha(), 0);

    ToggleInteractionAction allow(true);
    allow.start();
    EXPECT_EQ(layer(ScreenManager::SCREEN_LAYER_BLOCKER)->modal(), nullptr);
    EXPECT_TRUE(manager().modalVisible());
}
