// The Bot Lab from the built layouts in the started game, driven by mouse clicks through SDL's
// event queue: pushed for the active robot with its stats panel open, its "+" and "-" buttons
// move level-up points between the unspent pool and the stats, and Done has the save written,
// reports a visit that changed a stat ("botUpgrade") and pops the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/widget/BotLabStatsPanel.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::screen::menu::BotLabScreen;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using Step = testing_support::Script::Step;

// Gives null both when no screen is current on the menu layer and when the current one is of
// another class. The steps use this in both directions: a non-null result means that the lab has
// arrived, and a null one after Done means that it has left.
std::shared_ptr<BotLabScreen> shownBotLab()
{
    return std::dynamic_pointer_cast<BotLabScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
}

/// One visit: the presses ("physicalStat.incStatBtn", ...) and what the visit left behind.
struct Visit {
    std::vector<std::string> presses;
    // Holds the pool at entry only while the script runs. At its end play() subtracts what is
    // left, so 5 at entry and 3 left leave 2 here, the points spent.
    int unspentAtEntry = 0;
    // Changes its meaning at the end of play() as well: it becomes the strength gained, the value
    // after the visit less the value before it.
    int physicalAtEntry = 0;
    // Starts at -1, which no case expects, so a visit that ends before the panel is read cannot
    // pass for one in which 0 points moved.
    int pointsMovedToPhysical = -1;
    bool decEnabledAfter = false;
    std::vector<platform::runtime::Value> upgrades; // the "botUpgrade" records sent
    bool saveFlagged = false;
    bool popped = false;
};

// Plays the whole visit in a game of its own and fills in the results. It returns void because
// ASSERT_TRUE leaves the function with a plain return. The caller carries on after such a failure,
// and then finds the entry values not yet turned into differences.
void play(Visit& visit)
{
    StartedGame game{false, true};
    auto recorder = std::make_shared<testing_support::RecordingAnalyticsLogger>();
    std::shared_ptr<rivetfall::data::player::RobotInfo> robot;
    // Empty while the steps are being built and filled by the step that waits for the screen, so
    // the click steps capture it by reference. Holding it also keeps the screen object alive after
    // Done has popped it.
    std::shared_ptr<BotLabScreen> lab;
    auto& saves = rivetfall::core::Rivetfall::instance().saveManager();
    const auto click = [&](const std::string& id) -> Step {
        return {[] { return true; },
                [&game, &lab, id] {
                    // The bounds are taken when the step runs, in stage coordinates, so the click
                    // lands where the button is then. A button at x 100 with width 40 is clicked
                    // at x 120.
                    const auto r = lab->getLayoutItem(id)->getBounds(&game.stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    };
    std::vector<Step> steps = {
        {[] { return true; },
         [&] {
             auto* player = rivetfall::data::player::PlayerInfo::current();
             // The fixed seed makes each visit start with the same random sequence for its starter
             // robot.
             tindrel::utils::Random random(3);
             rivetfall::ui::screen::BotSelectionScreen::giveRobot(
                 *player, *rivetfall::ui::screen::BotSelectionScreen::makeStarterRobot("basebot", random));
             robot = player->activeRobot();
             robot->setUnspentPoints(5);
             // Both entry values are read before the lab is pushed, so that whatever the visit
             // changes falls into the differences taken at the end.
             visit.unspentAtEntry = robot->unspentPoints();
             visit.physicalAtEntry = static_cast<int>(robot->getPhysicalStrength(false));
             saves.blockSaving = true; // the flag for saving then stays for the test to see
             // The recorder joins before the lab is pushed, so a report sent at any time in the
             // visit reaches it.
             tindrel::analytics::AnalyticsManager::instance().addLogger(recorder);
             BotLabScreen::pushForActiveRobot([](BotLabScreen& botLab) { botLab.openStatsPanel(); });
         }},
        {[&] { return (lab = shownBotLab()) != nullptr && StartedGame::firstScreenHasComeIn(); }, [] {}},
        StartedGame::wait(5),
    };
    // A short wait follows each press, so that a queued click can be handled before the next one
    // is aimed. The order matters: "-" has a point to take back only after "+" has moved one.
    for (const auto& press : visit.presses) {
        steps.push_back(click(press));
        steps.push_back(StartedGame::wait(3));
    }
    // The panel is read after the last press and before Done, while it still shows the state that
    // the presses led to.
    steps.push_back(
        {[] { return true; },
         [&] {
             const auto panel = lab->getLayoutItem<rivetfall::ui::widget::BotLabStatsPanel>("contentView.statsPanel");
             visit.pointsMovedToPhysical = panel->pointsMovedToPhysical();
             visit.decEnabledAfter =
                 lab->getLayoutItem<ButtonBase>("contentView.statsPanel.physicalStat.decStatBtn")->enabled();
         }});
    steps.push_back(click("doneBtn"));
    steps.push_back({[] { return shownBotLab() == nullptr; }, [&] { visit.popped = true; }});
    ASSERT_TRUE(game.playOnTheFirstScreen(steps));
    // Read before saving is unblocked below, as the flag is kept for the test only while saving is
    // blocked.
    visit.saveFlagged = saves.isPlayerDataDirty();
    saves.blockSaving = false;
    // The recorder keeps other events too, so only the "botUpgrade" records are picked out and
    // counted.
    for (const auto& record : recorder->records)
        if (record.get("event").toString() == "botUpgrade")
            visit.upgrades.push_back(record);
    visit.unspentAtEntry -= robot->unspentPoints(); // now: the points spent in the visit
    visit.physicalAtEntry = static_cast<int>(robot->getPhysicalStrength(false)) - visit.physicalAtEntry;
}

TEST(BotLabScreen, DoneFlagsTheSaveAndReportsOnlyAVisitInWhichAStatButtonChangedAStat)
{
    const std::string inc = "contentView.statsPanel.physicalStat.incStatBtn";
    const std::string dec = "contentView.statsPanel.physicalStat.decStatBtn";
    struct Case {
        std::vector<std::string> presses;
        int reports;
        int moved; // to physical, as the panel counts and the report says
    };
    // The second case ends where it began, yet one report is expected: a button having changed a
    // stat counts, not the net result. In the third, three points in and one back leave 2 moved.
    for (const Case& c : {Case{{}, 0, 0}, Case{{inc, dec}, 1, 0}, Case{{inc, inc, inc, dec}, 1, 2}}) {
        SCOPED_TRACE(c.presses.size());
        Visit visit;
        visit.presses = c.presses;
        play(visit);
        EXPECT_TRUE(visit.popped);
        // Expected in all three cases, so Done flags the save even when nothing was pressed.
        EXPECT_TRUE(visit.saveFlagged);
        EXPECT_EQ(visit.pointsMovedToPhysical, c.moved);
        EXPECT_EQ(visit.unspentAtEntry, c.moved) << "unspent points moved";
        EXPECT_EQ(visit.physicalAtEntry, c.moved) << "physical strength raised";
        // The "-" button is expected to be enabled only while points moved in this visit are there
        // to take back.
        EXPECT_EQ(visit.decEnabledAfter, c.moved > 0);
        // Fatal on a mismatch, because the checks below index the first record and would read past
        // the end of an empty list.
        ASSERT_EQ(static_cast<int>(visit.upgrades.size()), c.reports);
        if (c.reports == 1) {
            EXPECT_EQ(visit.upgrades[0].get("physical").asNumber(), c.moved) << visit.upgrades[0].toString();
            EXPECT_EQ(visit.upgrades[0].get("elemental").asNumber(), 0);
            EXPECT_EQ(visit.upgrades[0].get("defense").asNumber(), 0);
            // The 5 is the pool that play() hands out, so the two must change together. With 2
            // moved, 3 stay unassigned.
            EXPECT_EQ(visit.upgrades[0].get("unassigned").asNumber(), 5 - c.moved);
        }
    }
}

TEST(BotLabScreen, AnEquippedPenaltyShowsInTheStatTextWhileTheBarShowsTheRobotsOwnPoints)
{
    StartedGame game{false, true};
    std::shared_ptr<BotLabScreen> lab;
    std::string text;
    double progress = -1;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [] {
             auto* player = rivetfall::data::player::PlayerInfo::current();
             tindrel::utils::Random random(3);
             rivetfall::ui::screen::BotSelectionScreen::giveRobot(
                 *player, *rivetfall::ui::screen::BotSelectionScreen::makeStarterRobot("basebot", random));
             // These are the robot's own points, the 3 that both the text and the bar must go on
             // showing once the penalty applies.
             player->activeRobot()->setPhysicalStrength(3);
             BotLabScreen::pushForActiveRobot([](BotLabScreen& botLab) { botLab.openStatsPanel(); });
         }},
        {[&] { return (lab = shownBotLab()) != nullptr; }, [] {}},
        StartedGame::wait(5),
        // While the panel shows: a visor that takes 3 physical points, against the starter
        // fists' 1, is put on.
        {[] { return true; },
         [&] {
             // The stat effects are replaced on a clone, so that the stock visor's data keeps its
             // own.
             auto visor = rivetfall::data::BotEquipmentData::getEquipmentByName("rustyVisor")->data().clone();
             visor.set("statEffects",
                       platform::runtime::Value::parse(R"([{"stat": "physicalIconStrength", "amount": -3}])"));
             const auto kind = std::make_shared<rivetfall::data::BotEquipmentData>("heavyVisor", visor);
             lab->robot()->setEquipment("head", std::make_shared<rivetfall::data::player::BotEquipmentInfo>(kind));
         }},
        StartedGame::wait(2),
        {[] { return true; },
         [&] {
             const std::string row = "contentView.statsPanel.physicalStat.";
             text = lab->getLayoutItem<tindrel::ui::widget::TextField>(row + "progressTxt")->getText();
             progress = lab->getLayoutItem<tindrel::ui::widget::IProgressBar>(row + "bar")->progress();
         }},
    }));
    // The visor's -3 and the fists' +1 add up to -2. The text puts this sum in brackets after the
    // robot's own 3 of 20, and the bar leaves it out and stays at 0.15.
    EXPECT_EQ(lab->robot()->getEquipmentStatChange("physicalIconStrength"), -2);
    EXPECT_EQ(text, "3 / 20  (-2)");
    EXPECT_DOUBLE_EQ(progress, 3.0 / 20);
}

} // namespace
