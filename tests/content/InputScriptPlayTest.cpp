// An input script played into the game started on the built content: its taps, moves and drags
// reach the first-robot screen through SDL's event queue as the mouse's would, at widgets named
// by their paths, and a path that names nothing ends the run with status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/InputScript.hpp"
#include "app/InputScriptPlayer.hpp"
#include "content/StartedGame.hpp"
#include "platform/display/Event.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace {

using content::testing::StartedGame;
using tindrel::ui::widget::ButtonBase;

constexpr int STATE_HOVER = 1;

/// The game's ticks since the first-robot screen showed (-1 before), as the player reads them.
struct TicksOnTheFirstScreen : tindrel::core::IUpdateable {
    void update(double) override
    {
        if (ticks >= 0)
            ++ticks;
    }
    std::int64_t ticks = -1;
};

class InputScriptPlayTest : public testing::Test {
  protected:
    /// Plays the script from the first-robot screen on, for `ticks` ticks; the Select button's
    /// triggers and its state on tick `stateAt` go to the members.
    bool play(const std::string& script, int ticks, int stateAt = -1)
    {
        auto& loop = *game.engine->root()->gameLoop();
        player = std::make_unique<app::InputScriptPlayer>(app::InputScript::parse(script, "script"), game.framework(),
                                                          *game.application, [this] { return clock.ticks; });
        loop.addUpdateable(clock);
        loop.addUpdateable(*player);
        const bool played = game.playOnTheFirstScreen({
            {[] { return true; },
             [this] {
                 clock.ticks = 0;
                 game.selectButton()->addEventListener(
                     ButtonBase::TRIGGERED,
                     platform::display::EventListener::keyed(this, "count", [this](platform::display::Event&) { ++triggers; }));
             }},
            {[this, stateAt, ticks] {
                 if (clock.ticks == stateAt)
                     stateThen = game.selectButton()->state();
                 return clock.ticks >= ticks;
             },
             [] {}},
        });
        loop.removeUpdateable(*player);
        loop.removeUpdateable(clock);
        return played;
    }

    StartedGame game{false, true};
    TicksOnTheFirstScreen clock;
    std::unique_ptr<app::InputScriptPlayer> player;
    int triggers = 0;
    int stateThen = -1;
};

TEST_F(InputScriptPlayTest, AMoveHoversAndATapTriggersTheWidgetsItsPathsName)
{
    // The screen may still be coming in at first; both path forms name the one button.
    ASSERT_TRUE(play("30 move botSelectionScreen.selectBtn\n"
                     "40 tap robotDisplay1.selectBtn\n",
                     50, 35));
    EXPECT_EQ(player->error(), "");
    EXPECT_TRUE(player->done());
    EXPECT_EQ(stateThen, STATE_HOVER);
    EXPECT_EQ(triggers, 1);
}

TEST_F(InputScriptPlayTest, ADragHoldsTheButtonDownUntilItLetsGoElsewhere)
{
    // Pressed on the button and released off it: a touch that ends away triggers nothing.
    ASSERT_TRUE(play("30 drag botSelectionScreen.selectBtn 640,400 20,20 every 3\n", 50, 32));
    EXPECT_TRUE(player->done());
    EXPECT_EQ(triggers, 0);
}

TEST_F(InputScriptPlayTest, APathThatNamesNothingEndsTheRunWithStatusOne)
{
    auto& loop = *game.engine->root()->gameLoop();
    player = std::make_unique<app::InputScriptPlayer>(app::InputScript::parse("\n3 tap botSelectionScreen.noSuchBtn\n",
                                                                              "script"),
                                                      game.framework(), *game.application, [this] { return clock.ticks; });
    loop.addUpdateable(clock);
    loop.addUpdateable(*player);
    clock.ticks = 0;
    const int status = game.application->run();
    loop.removeUpdateable(*player);
    loop.removeUpdateable(clock);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(player->error(), "script line 2: no widget at botSelectionScreen.noSuchBtn on tick 3");
}

} // namespace
