// The battle's pause screen from the built layout "pauseScreen" in the started game, over a
// stand-in battle screen on the game layer, driven by mouse clicks through SDL's event queue:
// it pauses the battle while it is shown, Resume pops it and the battle goes on, a tutorial that
// forbids quitting leaves Quit disabled, and Quit abandons the mission and leaves for the home
// screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/action/IBattleScreen.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/game/PauseScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::screen::game::PauseScreen;
using testing::ElementsAre;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;

/// Stands in for the battle screen: notes what the pause screen asks of it.
class StandInBattle : public tindrel::ui::screen::ScreenBase, public rivetfall::core::action::IBattleScreen {
  public:
    explicit StandInBattle(std::vector<std::string>& log) : _log(&log) { setName("battle"); }
    void highlightTilesByType(bool, const std::vector<int>&) override {}
    void convertTiles(int, int) override {}
    void setBattlePaused(bool paused) override
    {
        setPaused(paused);
        _log->push_back(paused ? "paused" : "resumed");
    }
    void setEnemyAgentOverrideActive(bool) override {}
    void quitMission() override { _log->push_back("quit"); }

  private:
    std::vector<std::string>* _log;
};

std::shared_ptr<PauseScreen> shownPauseScreen()
{
    return std::dynamic_pointer_cast<PauseScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
}

std::shared_ptr<ButtonBase> button(const std::string& id)
{
    const auto screen = shownPauseScreen();
    return screen ? screen->getLayoutItem<ButtonBase>(id) : nullptr;
}

TEST(PauseScreen, ItPausesTheBattleResumesItAndQuitsTheMissionForTheHomeScreen)
{
    StartedGame game{false, true};
    std::vector<std::string> battleLog;
    std::shared_ptr<StandInBattle> battle;
    auto& screens = ScreenManager::instance();
    const auto push = [&] {
        screens.pushScreen(ScreenManager::SCREEN_LAYER_MENU,
                           tindrel::core::LayoutManager::instance().createScreen("pauseScreen"));
    };
    // The pause screen arrives once its atlas has, and clicks go to it once it has come in.
    const testing_support::Script::Step shown{[] { return shownPauseScreen() != nullptr; }, [] {}};
    const auto click = [&](const std::string& id) -> testing_support::Script::Step {
        return {[] { return true; },
                [&game, id] {
                    const auto r = button(id)->getBounds(&game.stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    };
    bool pausedWhileShown = false;
    std::string resumeLabel;
    std::string quitLabel;
    bool quitDisabled = false;
    std::vector<std::string> logWhileQuitForbidden;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             battle = std::make_shared<StandInBattle>(battleLog);
             screens.pushScreen(ScreenManager::SCREEN_LAYER_GAME, battle);
             push();
         }},
        shown,
        StartedGame::wait(20),
        {[] { return true; },
         [&] {
             pausedWhileShown = battle->paused();
             resumeLabel = dynamic_cast<tindrel::ui::widget::TextButtonBase&>(*button("continueBtn")).getText();
             quitLabel = dynamic_cast<tindrel::ui::widget::TextButtonBase&>(*button("menuBtn")).getText();
         }},
        click("continueBtn"),
        {[] { return shownPauseScreen() == nullptr; }, [] {}},
        StartedGame::wait(20),
        // A tutorial that forbids quitting: Quit stays disabled and does nothing.
        {[] { return true; },
         [&] {
             rivetfall::tutorial::TutorialManager::instance().setOverride(
                 rivetfall::tutorial::TutorialManager::PREVENT_QUIT_MISSION, platform::runtime::Value(true), false);
             push();
         }},
        shown,
        StartedGame::wait(20),
        {[] { return true; }, [&] { quitDisabled = !button("menuBtn")->enabled(); }},
        click("menuBtn"),
        StartedGame::wait(10),
        {[] { return true; }, [&] { logWhileQuitForbidden = battleLog; }},
        click("continueBtn"),
        {[] { return shownPauseScreen() == nullptr; }, [] {}},
        StartedGame::wait(20),
        {[] { return true; },
         [&] {
             rivetfall::tutorial::TutorialManager::instance().setOverride(
                 rivetfall::tutorial::TutorialManager::PREVENT_QUIT_MISSION, platform::runtime::Value(), true);
             push();
         }},
        shown,
        StartedGame::wait(20),
        click("menuBtn"),
        {[&] {
             const auto menu = screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
             return menu && menu->name() == "widget_homeScreen";
         },
         [] {}},
        StartedGame::wait(20),
    }));
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_EQ(resumeLabel, "Resume");
    EXPECT_EQ(quitLabel, "Quit");
    EXPECT_TRUE(quitDisabled);
    EXPECT_THAT(logWhileQuitForbidden, ElementsAre("paused", "resumed", "paused"));
    EXPECT_THAT(battleLog, ElementsAre("paused", "resumed", "paused", "resumed", "paused", "quit"));
    EXPECT_EQ(screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_GAME), nullptr);
}

} // namespace
