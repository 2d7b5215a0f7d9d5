// The battle's way out of moves on the built content: the fight bot plays the first mission
// through the mouse until the last move of the mission is spent, and the battle then offers the
// need-more dialog for moves to the player, who buys the extra moves with qbits by a click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MissionStart.hpp"
#include "app/ScreenBot.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::screen::NeedMoreDialog;
using rivetfall::ui::screen::game::GameScreen;
using testing_support::Script;
using tindrel::core::ScreenManager;

// Null until the game layer holds a battle screen, which lets the script below use it as a
// condition to wait on.
std::shared_ptr<GameScreen> battle()
{
    const auto screens = ScreenManager::instance().getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front();
}

// Null both when no dialog is open and when the open one is of another class, so the script can
// wait for the offer to come and to go.
std::shared_ptr<NeedMoreDialog> offer()
{
    return std::dynamic_pointer_cast<NeedMoreDialog>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

TEST(BattleNeedMore, TheLastMoveSpentWithTheEnemyStandingOpensTheDialogAndBuyingAddsTheMoves)
{
    // A fixed seed makes the fight repeatable. The setting is static, so it is cleared again after
    // the run.
    GameScreen::setFightSeed(3);
    StartedGame game{false, true};
    app::ScreenBot bot(game.framework());
    auto& loop = *game.engine->root()->gameLoop();
    loop.addUpdateable(bot);
    // Looks the mission up afresh on each call, since the current one is only set up once the
    // script has started it.
    const auto mission = [] { return &rivetfall::data::GameInfo::current()->missionInfo(); };
    int reward = -1;
    std::string rewardText;
    int movesAfter = -1, qbitsAfter = -1;
    // Each step pairs a condition with an action to run once it holds. The result is false when
    // the script does not get to its end within the limit.
    const bool played = game.playOnTheFirstScreen(
        {
            {[] { return true; },
             [] {
                 tindrel::utils::Random names(3);
                 app::MissionStart::start("world_01_0_1", names);
             }},
            {[] { return battle() && battle()->controller(); }, [] {}},
            StartedGame::wait(200),
            // The bot keeps playing, but the offer is the player's again; one move is left.
            {[] { return true; },
             [&] {
                 reward = rivetfall::data::TweakableData::getIntData("needMoreMovesPurchaseReward");
                 battle()->setExtraMovesOfferHandler({});
                 rivetfall::data::GameInfo::current()->missionInfo().setRemainingMoves(1);
                 // A known balance, so the price can be checked afterwards.
                 rivetfall::core::Rivetfall::instance().playerInfo()->setQbits(20);
             }},
            {[] { return offer() != nullptr; }, [] {}},
            StartedGame::wait(30),
            {[] { return true; },
             [&] {
                 rewardText =
                     offer()->getLayoutItem<tindrel::ui::widget::TextField>("purchaseButton.reward")->getText();
                 // Bounds are taken in stage coordinates, so their middle can be used directly as
                 // the click's position.
                 const auto r = offer()->getLayoutItem("purchaseButton.button")->getBounds(&game.stage());
                 testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
             }},
            {[] { return offer() == nullptr; }, [] {}},
            {[] { return true; },
             [&] {
                 movesAfter = mission()->remainingMoves();
                 // Adding the price back should give the starting balance: with a price of 5, 15
                 // left plus 5 makes 20.
                 qbitsAfter = rivetfall::core::Rivetfall::instance().playerInfo()->qbits() +
                              rivetfall::data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost");
             }},
        },
        4000);
    // The bot is a local the loop still refers to, so it comes off first. This clean-up stands
    // before the ASSERT, which would otherwise skip it on failure.
    loop.removeUpdateable(bot);
    GameScreen::setFightSeed(std::nullopt);
    ASSERT_TRUE(played) << "the dialog never came or never closed";
    EXPECT_EQ(rewardText, "+" + std::to_string(reward) + " moves");
    // No moves were left when the dialog opened, so the count equals the reward alone.
    EXPECT_EQ(movesAfter, reward);
    EXPECT_EQ(qbitsAfter, 20) << "the price was charged";
}

} // namespace
