// The options dialog from the built layouts in the started game, driven by mouse clicks through
// SDL's event queue. As the battle's pause ("pauseScreen", over a stand-in battle screen on the
// game layer): it pauses the battle while it is shown, Resume pops it and the battle goes on, a
// tutorial that forbids quitting leaves Quit disabled, and Quit abandons the mission and leaves
// for the world map. As the options of the menus ("settingsScreen"): the sliders set the volumes,
// the mute toggle mutes and unmutes both, and nothing is paused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/core/action/IBattleScreen.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/SettingsScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::screen::SettingsScreen;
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

std::shared_ptr<SettingsScreen> shownSettings(const std::string& layer = ScreenManager::SCREEN_LAYER_MENU)
{
    return std::dynamic_pointer_cast<SettingsScreen>(ScreenManager::instance().getCurrentScreen(layer));
}

std::shared_ptr<SettingsScreen> shownPauseScreen()
{
    return shownSettings();
}

std::shared_ptr<ButtonBase> button(const std::string& id)
{
    const auto screen = shownPauseScreen();
    return screen ? screen->getLayoutItem<ButtonBase>(id) : nullptr;
}

TEST(SettingsScreen, AsThePauseItPausesTheBattleResumesItAndQuitsTheMissionForTheWorldMap)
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
             return menu && menu->name() == "widget_worldMapScreen";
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

TEST(SettingsScreen, FromTheMenusItsSlidersSetTheVolumesAndItsToggleMutesAndUnmutesBoth)
{
    StartedGame game{false, true};
    auto& screens = ScreenManager::instance();
    auto& settings = rivetfall::core::Rivetfall::instance().gameSettings();
    auto& saves = rivetfall::core::Rivetfall::instance().saveManager();
    const auto shown = [] { return shownSettings(ScreenManager::SCREEN_LAYER_DIALOG); };
    const auto text = [&](const std::string& id) {
        return dynamic_cast<tindrel::ui::widget::TextField&>(*shown()->getLayoutItem(id)).getText();
    };
    // The rows as they stand: music, sound effects, the toggle.
    using Row = std::vector<std::string>;
    const auto row = [&] {
        return Row{text("musicEntry.percentage"), text("sfxEntry.percentage"),
                   dynamic_cast<tindrel::ui::widget::TextButtonBase&>(*shown()->getLayoutItem("muteBtn")).getText()};
    };
    // The music track spans x 420 to 750 at y 318; its knob is 52 wide, so the ends of the
    // track are 0 and 1 and its middle one half.
    const auto clickAt = [](double x, double y) -> testing_support::Script::Step {
        return {[] { return true; }, [x, y] { testing_support::queueClick(x, y); }};
    };
    const auto note = [&](std::vector<Row>& into) -> testing_support::Script::Step {
        return {[] { return true; }, [&] { into.push_back(row()); }};
    };
    std::vector<Row> rows;
    bool pausedAnything = false;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             saves.blockSaving = true; // the flag for saving then stays for the test to see
             settings.setMusicVolume(0.505);
             settings.setSfxVolume(0.8);
             screens.pushScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                tindrel::core::LayoutManager::instance().createScreen("settingsScreen"));
         }},
        {[&] { return shown() != nullptr; }, [] {}},
        StartedGame::wait(20),
        {[] { return true; },
         [&] { pausedAnything = screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_GAME) != nullptr; }},
        note(rows),
        clickAt(422, 318), // the music to 0, which mutes it
        StartedGame::wait(3),
        note(rows),
        clickAt(640, 490), // the toggle: both muted
        StartedGame::wait(3),
        note(rows),
        clickAt(640, 490), // again: both back, the music at 0 still
        StartedGame::wait(3),
        note(rows),
        clickAt(585, 318),
        StartedGame::wait(3),
        note(rows),
        clickAt(640, 598), // Continue
        {[&] { return shown() == nullptr; }, [] {}},
    }));
    EXPECT_FALSE(pausedAnything);
    EXPECT_THAT(rows,
                ElementsAre(Row{"50%", "80%", "Mute All"}, Row{"0%", "80%", "Mute All"}, Row{"0%", "0%", "Unmute All"},
                            Row{"0%", "80%", "Mute All"}, Row{"50%", "80%", "Mute All"}));
    EXPECT_FALSE(settings.musicMute());
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(settings.sfxVolume(), 0.8);
    EXPECT_TRUE(saves.isSettingsDirty()) << "Continue has the settings written";
    saves.blockSaving = false;
}

} // namespace
