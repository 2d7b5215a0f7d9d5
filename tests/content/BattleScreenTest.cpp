// A mission fought on the battle screen in a window, on a copy of the built content: the fight bot
// plays the player's side through SDL mouse events, as --bot does, and the frames a player sees at
// the fight's moments (the countdown, a chain being drawn, an attack's contact, kelvo mode, a bonus
// round, the win) are compared with golden images; the mission ends at the summary's hand-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MissionStart.hpp"
#include "app/ScreenBot.hpp"
#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::ui::screen::game::GameScreen;
using tindrel::core::ScreenManager;

std::shared_ptr<GameScreen> battle()
{
    const auto screens = ScreenManager::instance().getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front();
}

/// Pixels a frame may differ in: how fast worker threads hand over what they load can move the
/// fight's timeline by a tick, and with it a falling tile or a swinging arm.
constexpr int DIFFERING_PIXELS = 20000;

/// One moment of the fight: when it has come (asked each tick), and how many ticks later its frame
/// is taken.
struct Moment {
    std::string golden;
    std::function<bool(GameScreen&)> reached;
    int ticksAfter = 0;
};

TEST(BattleScreen, TheBotFightsTheFirstMissionOnScreenFromTheCountdownToTheSummary)
{
    StartedGame game{false, false};
    // Only the moments' frames are looked at; drawing the others too would only slow the run.
    game.framework().setDrawEvery(1000);
    tindrel::animation::particle::ParticleSystem::setDefaultRandom(std::make_shared<tindrel::utils::Random>(11));
    GameScreen::setFightSeed(1);
    bool ended = false;
    bool won = false;
    GameScreen::setObserver({.fightCreated = {}, .missionEnded = [&](GameScreen&, bool result) {
                                 ended = true;
                                 won = result;
                             }});
    app::ScreenBot bot(game.framework());
    auto& loop = *game.engine->root()->gameLoop();
    loop.addUpdateable(bot);

    int afterEnd = 0;
    int countdownSteps = 0;
    bool countdownWasFull = false;
    const std::vector<Moment> moments{
        // The last step, "FIGHT!", at its full size: the board's first fill has landed by then.
        {"battle_screen_countdown.png",
         [&](GameScreen& s) {
             const auto countdown = s.getLayoutItem("countdownTxt");
             const bool full = countdown && countdown->alpha() > 0.99 && countdown->scaleX() > 0.99;
             if (full && !countdownWasFull)
                 ++countdownSteps;
             countdownWasFull = full;
             return countdownSteps == 4;
         }},
        {"battle_screen_chain.png",
         [](GameScreen& s) { return s.rulesBoard() && s.rulesBoard()->selection().size() >= 3; }},
        {"battle_screen_contact.png",
         [&](GameScreen& s) {
             const auto* enemy = s.getRobot(GameScreen::PLAYER_2);
             return enemy && enemy->health() < enemy->record().maxHealth();
         }},
        {"battle_screen_kelvo.png",
         [](GameScreen& s) { return s.frenzyModel() && s.frenzyModel()->frenzyAttackEngaged(); }, 45},
        {"battle_screen_win.png", [](GameScreen& s) { return s.hasActiveFullScreenEffect("fullScreenSpinner", true); },
         12},
        {"battle_screen_bonus_round.png",
         [](GameScreen& s) { return s.controller() && !s.controller()->bonusRounds().empty(); }, 25},
    };
    std::size_t next = 0;
    int wait = -1;
    std::vector<std::string> taken;
    auto step = [&] {
        const auto screen = battle();
        if (!screen)
            return false;
        if (next < moments.size()) {
            if (wait < 0 && moments[next].reached(*screen))
                wait = moments[next].ticksAfter;
            if (wait >= 0 && wait-- == 0) {
                const auto result = drawnFrameAgainstGolden(game, moments[next].golden, DIFFERING_PIXELS);
                EXPECT_TRUE(result.matches) << result.message;
                taken.push_back(moments[next].golden);
                ++next;
                wait = -1;
            }
        }
        // The summary's hand-off ends the fight; a moment not seen by then is not coming.
        return ended && (next >= moments.size() || ++afterEnd > 90);
    };
    const bool played = game.playOnTheFirstScreen(
        {
            {[] { return true; },
             [] {
                 tindrel::utils::Random names(3);
                 app::MissionStart::start("world_01_0_1", names);
             }},
            {step, [] {}},
        },
        6000);
    loop.removeUpdateable(bot);
    GameScreen::setObserver({});
    GameScreen::setFightSeed(std::nullopt);
    EXPECT_TRUE(played) << "the mission did not reach its summary";
    EXPECT_TRUE(ended);
    EXPECT_TRUE(won);
    EXPECT_EQ(taken.size(), moments.size()) << "moments seen: " << taken.size();
    EXPECT_GT(bot.chainsDrawn(), 3);
}

} // namespace
