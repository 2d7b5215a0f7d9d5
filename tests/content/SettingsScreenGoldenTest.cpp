// The options dialog as a player sees it, in a window on a copy of the built content, opened
// through its real button: as the pause over the first mission's battle (the battle's stats
// button, clicked once the countdown is over) and as the options of the menus over the first-
// robot screen. Each frame is compared with its golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MissionStart.hpp"
#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/SettingsScreen.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::SettingsScreen;
using rivetfall::ui::screen::game::GameScreen;
using tindrel::core::ScreenManager;

/// The battle's timeline can move by a tick with how fast worker threads load; the dialog
/// itself is still.
constexpr int DIFFERING_PIXELS = 20000;

void expectFrame(StartedGame& game, const std::string& golden)
{
    const auto result = drawnFrameAgainstGolden(game, golden, DIFFERING_PIXELS);
    EXPECT_TRUE(result.matches) << result.message;
}

std::shared_ptr<SettingsScreen> shown(const std::string& layer)
{
    return std::dynamic_pointer_cast<SettingsScreen>(ScreenManager::instance().getCurrentScreen(layer));
}

TEST(TheSettingsScreenDrawn, AsThePauseOverTheBattleAndAsTheOptionsOfTheMenus)
{
    StartedGame game{false, false};
    game.framework().setDrawEvery(1000);
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    GameScreen::setFightSeed(1);
    auto& settings = rivetfall::core::Rivetfall::instance().gameSettings();
    const auto clickOn = [&](const std::string& layer, const std::string& id) -> testing_support::Script::Step {
        return {[layer, id] {
                    const auto screen = ScreenManager::instance().getCurrentScreen(layer);
                    const auto item = screen ? screen->getLayoutItem(id) : nullptr;
                    return item && item->visible();
                },
                [&game, layer, id] {
                    const auto r =
                        ScreenManager::instance().getCurrentScreen(layer)->getLayoutItem(id)->getBounds(&game.stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    };
    const auto frame = [&](const std::string& golden) -> testing_support::Script::Step {
        return {[] { return true; }, [&, golden] { expectFrame(game, golden); }};
    };
    ASSERT_TRUE(game.playOnTheFirstScreen(
        {
            // The options of the menus, over the first-robot screen once its introduction has
            // greeted the player and waits for the tap.
            {[] {
                 const auto screen = std::dynamic_pointer_cast<BotSelectionScreen>(
                     ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
                 const auto hint = screen ? screen->getLayoutItem(BotSelectionScreen::TAP_HINT) : nullptr;
                 return hint && hint->visible() && hint->alpha() >= 1;
             },
             [&] {
                 settings.setMusicVolume(0.6);
                 settings.setSfxVolume(0.8);
                 ScreenManager::instance().pushScreen(
                     ScreenManager::SCREEN_LAYER_DIALOG,
                     tindrel::core::LayoutManager::instance().createScreen("settingsScreen"));
             }},
            {[] { return shown(ScreenManager::SCREEN_LAYER_DIALOG) != nullptr; }, [] {}},
            StartedGame::wait(20),
            frame("settings_menus.png"),
            clickOn(ScreenManager::SCREEN_LAYER_DIALOG, "continueBtn"),
            {[] { return shown(ScreenManager::SCREEN_LAYER_DIALOG) == nullptr; }, [] {}},
            // The pause over the battle, once its countdown is long over.
            {[] { return true; },
             [] {
                 tindrel::utils::Random names(3);
                 app::MissionStart::start("world_01_0_1", names);
             }},
            {[] {
                 return !ScreenManager::instance()
                             .getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME)
                             .empty();
             },
             [] {}},
            StartedGame::wait(400),
            clickOn(ScreenManager::SCREEN_LAYER_GAME, "viewStatsBtn"),
            {[] { return shown(ScreenManager::SCREEN_LAYER_MENU) != nullptr; }, [] {}},
            StartedGame::wait(20),
            frame("settings_pause.png"),
        },
        3000));
    GameScreen::setFightSeed(std::nullopt);
    BotSelectionScreen::setNameRandom(nullptr);
}

} // namespace
