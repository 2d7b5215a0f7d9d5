// The Bot Lab as a player sees it, in a window on a copy of the built content: pushed for a
// starter robot with three points to spend and its stats panel open, compared with its golden
// image.
#include <gtest/gtest.h>

#include <memory>

#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::menu::BotLabScreen;
using tindrel::core::ScreenManager;

TEST(TheBotLabDrawn, WithItsStatsPanelOpenAndPointsToSpend)
{
    StartedGame game{false, false};
    game.framework().setDrawEvery(1000);
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    bool matched = false;
    std::string message;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [] {
             auto* player = rivetfall::data::player::PlayerInfo::current();
             tindrel::utils::Random random(3);
             BotSelectionScreen::giveRobot(*player, *BotSelectionScreen::makeStarterRobot("basebot", random));
             player->activeRobot()->setUnspentPoints(3);
             BotLabScreen::pushForActiveRobot([](BotLabScreen& botLab) { botLab.openStatsPanel(); });
         }},
        StartedGame::menuScreenHasComeIn<BotLabScreen>(),
        StartedGame::wait(30),
        {[] { return true; },
         [&] {
             const auto result = drawnFrameAgainstGolden(game, "bot_lab_stats.png", 2000);
             matched = result.matches;
             message = result.message;
         }},
    }));
    EXPECT_TRUE(matched) << message;
}

} // namespace
