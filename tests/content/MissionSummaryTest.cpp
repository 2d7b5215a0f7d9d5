// The mission summary in the started game, on a copy of the built content: shown on the menu layer
// for a mission record of the test's own, played tick by tick, and its Continue pressed through
// SDL's mouse events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScriptPlayer.hpp"
#include "content/ShownSummary.hpp"
#include "platform/display/Quad.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/reward/MissionItemReward.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using namespace content::testing;

class MissionSummaryTest : public ::testing::Test, public ShownSummary {
  protected:
    MissionSummaryTest() : ShownSummary(true) {}
};

TEST_F(MissionSummaryTest, ARobotGoingFromLevelTwoToFourFillsTheBarATenthOfASecondAPointLevelByLevel)
{
    auto mission = makeMission({R"("rewards": [])"});
    mission->advance(); // its one opponent beaten: the mission is finished
    mission->keysAttained = 1;
    MissionCompleteInfo info;
    info.startLevel = 2;
    info.startXP = 3;
    info.endLevel = 4;
    info.endXP = 6;
    info.totalXPEarned = 28;
    // Each level's fill: its level text, its values, and when its second value and its last showed.
    struct Fill {
        int level, from, to;
        double secondValueAt = -1, lastValueAt = -1;
    };
    std::vector<Fill> fills{{2, 3, 10}, {3, 0, 15}, {4, 0, 6}};
    int risingTexts = 0;
    bool textShown = false;
    ASSERT_TRUE(play(*mission, 0, true, info, [&] {
        const std::string stats = text("xpBarGroup.xpStats");
        const std::string level = text("xpBarGroup.robotDesc");
        for (auto& fill : fills) {
            if (level != "Level " + std::to_string(fill.level) || stats.find(" / ") == std::string::npos)
                continue;
            const int shown = std::stoi(stats.substr(0, stats.find(" / ")));
            if (shown >= fill.from + 1 && fill.secondValueAt < 0)
                fill.secondValueAt = seconds;
            if (shown == fill.to && fill.lastValueAt < 0)
                fill.lastValueAt = seconds;
        }
        // A fill that ends in a level-up gives way to the next level in the tick it ends.
        for (std::size_t i = 0; i + 1 < fills.size(); ++i)
            if (level == "Level " + std::to_string(fills[i + 1].level) && fills[i].lastValueAt < 0)
                fills[i].lastValueAt = seconds;
        const auto rising = item<tindrel::ui::widget::TextField>("sharedText");
        const bool shownNow = rising->alpha() > 0.5 && rising->text() == "LEVEL UP!";
        risingTexts += shownNow && !textShown ? 1 : 0;
        textShown = shownNow;
        return summary->continueButtonIn();
    }));
    for (const auto& fill : fills) {
        SCOPED_TRACE("level " + std::to_string(fill.level));
        ASSERT_GE(fill.secondValueAt, 0);
        ASSERT_GE(fill.lastValueAt, 0);
        EXPECT_NEAR(fill.lastValueAt - fill.secondValueAt, 0.1 * (fill.to - fill.from - 1), 2 * TICK);
    }
    EXPECT_EQ(risingTexts, 2) << "one level-up block after each of the first two fills";
    EXPECT_EQ(count(MissionSummaryScreen::ROBOT_LEVEL_UP_COMPLETE), 1);
    EXPECT_EQ(text("xpBarGroup.robotDesc"), "Level 4");
    EXPECT_EQ(text("xpBarGroup.xpStats"), "6 / 20");
    EXPECT_EQ(count(MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE), 1) << "a finished mission";
}

TEST_F(MissionSummaryTest, ALostFightShowsNoRewardsSendsItsDefeatResetsTheMissionAndFlagsTheSave)
{
    auto mission = makeMission({R"("rewards": [)" + botBucks(20) + "]", R"("rewards": [])"});
    mission->advance();
    ASSERT_EQ(mission->getStepIndex(mission->currentStep()), 1);
    unspentPoints = 2;
    MissionCompleteInfo info;
    info.startLevel = info.endLevel = 1;
    bool dialogSeen = false;
    bool pressed = false;
    bool botLabOnStats = false;
    bool donePressed = false;
    int sinceBotLab = 0;
    int afterPress = 0;
    ASSERT_TRUE(play(*mission, 1, false, info, [&] {
        auto& game = rivetfall::core::Rivetfall::instance();
        game.saveManager().blockSaving = true;
        const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
            ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
        if (dialog) {
            // Unspent points open the level-up dialog after a loss too; the player closes it.
            dialogSeen = true;
            if (auto* button = dialog->btnYes(); button && button->touchable() && button->stage())
                press(*button, !pressed), pressed = !pressed;
            return false;
        }
        // The dialog's button has opened the Bot Lab at its stats over the summary; Done leaves it.
        if (const auto lab = std::dynamic_pointer_cast<rivetfall::ui::screen::menu::BotLabScreen>(
                ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU))) {
            botLabOnStats = lab->activePanel() == rivetfall::ui::screen::menu::BotLabScreen::STATS_PANEL;
            if (auto done = lab->getLayoutItem<tindrel::ui::widget::ButtonBase>("doneBtn");
                done && done->touchable() && done->stage())
                press(*done, !donePressed), donePressed = !donePressed;
            return false;
        }
        // The Bot Lab fades out over the summary before the summary takes touches again.
        if (botLabOnStats && ++sinceBotLab < 45)
            return false;
        if (!summary->continueButtonIn())
            return false;
        // The Continue button, pressed and let go through the mouse.
        press(*item<tindrel::ui::widget::ButtonBase>("continueBtn"), afterPress == 0);
        return ++afterPress > 3;
    }));
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(botLabOnStats);
    EXPECT_FALSE(item<platform::display::DisplayObject>("prizeHeader")->visible());
    EXPECT_DOUBLE_EQ(item<platform::display::DisplayObject>("xpBarGroup")->alpha(), 0.0);
    EXPECT_FALSE(item<platform::display::DisplayObject>("allKeys")->visible());
    ASSERT_EQ(count(MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE), 1);
    for (const auto& [type, data] : heard)
        if (type == MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE) {
            EXPECT_FALSE(data.get("victory").toBool());
            EXPECT_EQ(data.get("missionName").toString(),
                      tindrel::utils::Localization::translate("MISSION_WORLD_01_0_1"));
        }
    EXPECT_EQ(mission->getStepIndex(mission->currentStep()), 0) << "the next attempt starts at the first step";
    EXPECT_TRUE(rivetfall::core::Rivetfall::instance().saveManager().isPlayerDataDirty());
    EXPECT_EQ(count(MissionSummaryScreen::ROBOT_LEVEL_UP_COMPLETE), 0);
    EXPECT_EQ(continued, 1);
    ASSERT_EQ(continueArgs.size(), 2u);
    EXPECT_EQ(continueArgs[0].toString(), "world_01_0_1");
}

TEST_F(MissionSummaryTest, ABreakPointThrowsTheStepsRewardsAndLeavesTheMissionRunning)
{
    // Only experience and bot bucks: the spinner comes to the bot bucks, and the fight experience,
    // less the step's experience rewards, never reads below zero.
    auto mission =
        makeMission({R"("missionBreak": true, "rewards": [)" + xp(5) + "," + botBucks(20) + "]", R"("rewards": [])"});
    mission->advance();
    mission->keysAttained = 1;
    MissionCompleteInfo info;
    info.startLevel = info.endLevel = 3;
    info.startXP = info.endXP = 4;
    std::shared_ptr<tindrel::ui::widget::TextField> earned;
    ASSERT_TRUE(play(
        *mission, 0, true, info, [&] { return summary->continueButtonIn(); },
        [&](MissionSummaryScreen& shown) {
            // Thrown, the text leaves its group for the top of the summary.
            earned = shown.getLayoutItem<tindrel::ui::widget::TextField>("xpGroup.xpEarned");
        }));
    EXPECT_EQ(count(MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE), 0);
    EXPECT_EQ(mission->getStepIndex(mission->currentStep()), 1) << "the mission goes on";
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(earned->text(), "+0 XP");
    EXPECT_EQ(text("xpBarGroup.xpStats"), "4 / 15") << "the bar stands still";
    EXPECT_EQ(text("missionProgressText"), "1 bot left in this mission");
    const auto spinner = item<platform::display::DisplayObject>("sharedSpinner");
    EXPECT_DOUBLE_EQ(spinner->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(spinner->x(), summary->botBucksPoint().x);
    EXPECT_DOUBLE_EQ(spinner->y(), summary->botBucksPoint().y);
    EXPECT_TRUE(item<platform::display::DisplayObject>("allKeys")->visible());
    EXPECT_TRUE(item<platform::display::DisplayObject>("allKeysBackground")->alpha() > 0.99);
}

TEST_F(MissionSummaryTest, KeysTwoAndThreeFlyInFromTheBattleMeterWithKeyOneHeldAndNoTutorialToWaitFor)
{
    auto mission = makeMission({R"("rewards": [])"});
    mission->keysAttained = 3;
    keyOrientations = {{{720, 16}, {44, 44}}, {{770, 16}, {44, 44}}, {{820, 16}, {44, 44}}};
    MissionCompleteInfo info;
    info.keysUnlocked = 2;
    info.startLevel = info.endLevel = 1;
    // Where each panel key was first seen, on the stage, and whether key 1 stood in its place then.
    std::vector<std::optional<Point>> firstSeen(3);
    bool keyOneHeldWhenTwoCame = false;
    ASSERT_TRUE(play(*mission, 0, true, info, [&] {
        for (int i = 0; i < 3; ++i) {
            const auto key =
                item<platform::display::DisplayObject>("keysWonDisplay.allKeys.key" + std::to_string(i + 1));
            if (key->visible() && !firstSeen[static_cast<std::size_t>(i)]) {
                const auto box = key->getBounds(nullptr);
                firstSeen[static_cast<std::size_t>(i)] = Point{box.x, box.y};
                if (i == 1)
                    keyOneHeldWhenTwoCame =
                        item<platform::display::DisplayObject>("keysWonDisplay.allKeys.key1")->visible();
            }
        }
        return summary->continueButtonIn();
    }));
    ASSERT_TRUE(firstSeen[1] && firstSeen[2]);
    EXPECT_TRUE(keyOneHeldWhenTwoCame);
    // Seen first one tick into its 0.4 s flight from the meter's key: a twelfth of the way.
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(firstSeen[static_cast<std::size_t>(i)]->x, keyOrientations[static_cast<std::size_t>(i)].position.x,
                    20);
        EXPECT_NEAR(firstSeen[static_cast<std::size_t>(i)]->y, keyOrientations[static_cast<std::size_t>(i)].position.y,
                    20);
    }
    EXPECT_GT(std::abs(firstSeen[0]->y - keyOrientations[0].position.y), 20) << "key 1 was held, not flown";
    // The first keys ever earned: the tutorial hears of them, and with no tutorial running the
    // summary goes on to its end.
    EXPECT_EQ(count(MissionSummaryScreen::KEY_AWARDED), 1);
    EXPECT_TRUE(item<platform::display::DisplayObject>("allKeys")->visible());
    EXPECT_FALSE(item<platform::display::DisplayObject>("keysWonDisplay.allKeys")->visible());
    EXPECT_EQ(text("allKeys.nextKeyScore"), "Next key at 150");
}

} // namespace

namespace {

TEST_F(MissionSummaryTest, TheWonItemOpensTheBotLabAtItOnlyOnceTheContinueButtonIsIn)
{
    // The Bot Lab's layout, built as a plain screen: the summary pushes it and hands it to the seam.
    {
        const auto path = game.content / "layouts" / "screen" / "botLabScreen.json";
        std::string layout = testing_support::TempFolder::read(path);
        const std::string kind = "com.quorvane.rivetfall.ui.screen.menu.BotLabScreen";
        layout.replace(layout.find(kind), kind.size(), "com.quorvane.tindrel.ui.screen.ScreenBase");
        std::ofstream(path, std::ios::trunc) << layout;
    }
    std::vector<MissionSummaryScreen::BotLabRequest> requests;
    MissionSummaryScreen::setBotLabSetUp(
        [&](tindrel::ui::screen::ScreenBase&, const MissionSummaryScreen::BotLabRequest& request) {
            requests.push_back(request);
        });
    const std::string item = R"({"classType": "com.quorvane.rivetfall.data.reward.MissionItemReward",
        "args": [{"valueMin": 30, "valueMax": 160, "valueBaseLine": 100, "tags": ["arm", "head"]}, null]})";
    auto mission = makeMission({R"("rewards": [)" + item + "," + item + "]"});
    mission->advance();
    std::vector<std::shared_ptr<rivetfall::data::reward::MissionReward>> rewards;
    MissionCompleteInfo info;
    info.startLevel = info.endLevel = 1;
    int step = 0;
    bool openedEarly = false;
    ASSERT_TRUE(play(
        *mission, 0, true, info,
        [&] {
            if (!requests.empty())
                return true;
            const auto display = summary->rememberedItemDisplay();
            if (!display || !display->stage())
                return false;
            // The equipment's reward icons are not drawn yet: a plate stands in for the icon.
            if (auto* thrown = dynamic_cast<tindrel::ui::SpriteBase*>(display.get()); thrown && thrown->width() < 1)
                thrown->addChild(std::make_shared<platform::display::Quad>(64, 64, 0xFF5B6478));
            // Pressed while the sequence still runs: nothing opens.
            if (!summary->continueButtonIn()) {
                press(*display, step++ % 2 == 0);
                openedEarly = openedEarly || !requests.empty();
                return false;
            }
            press(*display, step++ % 2 == 0);
            return step > 200;
        },
        [&](MissionSummaryScreen&) {
            // The items are drawn from the equipment records, loaded by now; the won fight gives them.
            mission->setupRewards();
            rewards = mission->getStepRewards(&mission->missionData()->steps()[0]);
            for (const auto& reward : rewards)
                reward->giveReward();
        }));
    ASSERT_EQ(rewards.size(), 2u);
    MissionSummaryScreen::setBotLabSetUp({});
    EXPECT_FALSE(openedEarly);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].statsPanel);
    EXPECT_EQ(requests[0].robot, robot);
    const auto second = std::dynamic_pointer_cast<rivetfall::data::reward::MissionItemReward>(rewards[1]);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->getRewardedItemInfo(), nullptr);
    EXPECT_EQ(requests[0].equipItem, second->getRewardedItemInfo())
        << "the later equipment reward is the one remembered";
    EXPECT_EQ(ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU)->name(),
              "widget_botLabScreen");
}

} // namespace
