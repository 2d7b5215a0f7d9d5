// The world map screen over a small layout of its own and one region, driven by taps on the
// stage: what a tap on a mission does, unlocking, starting, the tutorial's hidden buttons, and
// the mission details panel.
#include "rivetfall/ui/screen/WorldMapScreen.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/world/MapTestSupport.hpp"
#include "rivetfall/ui/widget/world/MissionDetailsWidget.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen {
namespace {

using data::player::PlayerInfo;
using platform::runtime::Value;
using ::testing::HasSubstr;
using tindrel::ui::dialog::DialogBase;

// Opens the world map screen on the menu layer over two small regions and checks what taps lead
// to: unlocking a mission, starting it, the store, the home screen, or the next region. The
// fixture files the records, stores and preloads the layouts, then makes its player the current
// one and adds a logger that keeps analytics events. Tests set keys, lives and mission state on
// the player before openMap when entering the map should already reflect them. Results are read
// from the topmost screen of each layer and from the player itself.
const std::string MENU = "SCREEN_LAYER_MENU";
const std::string DIALOG = "SCREEN_LAYER_DIALOG";
const std::string GAME = "SCREEN_LAYER_GAME";

// Keeps the JSON text of each event instead of sending it, so that tests can search it for values.
struct KeptAnalytics : tindrel::analytics::IAnalyticLogger {
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        events.push_back(event->eventData().dump());
    }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& list) override
    {
        // Batches go through logEvent, so single and batched events end up in one list in the
        // order they were logged.
        for (const auto& event : list)
            logEvent(event);
    }
    std::vector<std::string> events;
};

std::string field(const std::string& id, int y = 0)
{
    return R"({"id": ")" + id + R"(", "classType": "com.quorvane.tindrel.ui.widget.TextField", "y": )" +
           std::to_string(y) + R"(, "width": 300, "height": 30})";
}

// The position matters because tests tap buttons through the stage; two buttons at the same place
// would hide one from the tap.
std::string button(const std::string& id, int x, int y)
{
    return R"({"id": ")" + id +
           R"(", "classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "upAsset": "btn", "x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}";
}

/// The missions and the world, filed before the player record that is made from them.
struct FiledRecords {
    FiledRecords()
    {
        // m1 is the mission of the first node and costs 2 keys, so a fresh player meets a locked
        // mission as soon as the map opens.
        rivetfall::testing::addRecord<data::MissionData>("m1", R"({"nameLocId": "M1", "descriptionLocId": "M1_DESC",
            "keysToUnlock": 2, "steps": [{"numBots": 1}]})");
        rivetfall::testing::addRecord<data::MissionData>("m2", R"({"nameLocId": "M2", "steps": [{"numBots": 1}]})");
        rivetfall::testing::addRecord<data::MissionData>("m3", R"({"nameLocId": "M3", "steps": [{"numBots": 1}]})");
        // G in r1 leads to r2. The way back, H, also names C, and a robot arriving in r2 is sent
        // on from H to C and its mission m3.
        rivetfall::testing::addRecord<data::WorldData>("w1", R"({"name": "W1", "firstRegionKey": "r1", "regions": {
            "r1": {"layout": "r1", "firstNodeKey": "A", "nodes": {
                "A": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m1"]},
                "B": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m2"]},
                "G": {"classType": "com.quorvane.rivetfall.data.RegionSwitchNode", "args": ["r2"]}}},
            "r2": {"layout": "r2", "firstNodeKey": "H", "nodes": {
                "H": {"classType": "com.quorvane.rivetfall.data.RegionSwitchNode", "args": ["r1", "C"]},
                "C": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m3"]}}}}})");
    }
};

class WorldMapScreenTest : public widget::world::testing::MapWorld, public ::testing::Test {
  protected:
    WorldMapScreenTest()
    {
        // The names differ in their endings to cover the splitting of a trailing number. Dialog
        // texts have no entry, so they show up as their own keys, such as MISSION_UNLOCK_REQUEST,
        // and tests compare those.
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"M1": "Rusty Canyon 3", "M1_DESC": "Dusty.",
                "M2": "Ridge 0", "M3": "Ridge", "W1": "Scrap Valley"}})")));
        storeRegion("r1", {">---<"}, {"A B G"}, R"({"-": "h", ">": "r", "<": "l"})");
        storeRegion("r2", {">-<"}, {"H C"}, R"({"-": "h", ">": "r", "<": "l"})");
        const std::string dialogItems = field("title") + "," + field("content", 40) + "," + button("btnYes", 100, 300) +
                                        "," + button("btnNo", 300, 300);
        // Both dialogs share one set of items, so tapYes works whichever of them is opened.
        for (const char* name : {"oneButtonDialog", "twoButtonDialog"})
            storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.dialog.DialogBase", "id": "d", "items": [)" +
                                dialogItems + "]}");
        // Bare screens are enough, because the tests read only the name of the screen on top.
        for (const char* name : {"storeScreen", "gameScreen", "homeScreen", "settingsScreen"})
            storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.screen.ScreenBase", "id": ")" +
                                std::string(name) + R"("})");
        storeRoot("worldMapScreen",
                  R"({"id": "worldMapScreen", "classType": "com.quorvane.rivetfall.ui.screen.WorldMapScreen",
            "items": [)" +
                      button("homeButton", 1000, 20) + "," + button("botLabBtn", 1000, 80) + "," +
                      button("optionsBtn", 1000, 140) + "," + field("worldName") + "," + field("worldNameShadow") + R"(,
            {"id": "missionDetails", "classType": "com.quorvane.rivetfall.ui.widget.world.MissionDetailsWidget", "x": 600,
             "items": [)" +
                      field("fightName") + "," + field("fightNumber", 30) + "," + field("missionDesc", 60) + R"(]},
            {"id": "playerInfoDisplay", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
            {"id": "fbLogin", "classType": "com.quorvane.tindrel.ui.SpriteBase"}]})");
        // Runs after the storeRoot and storeRegion calls, since it loads the layouts they put in
        // place.
        tindrel::core::LayoutManager::instance().preload(platform::runtime::Function::keyed(this, "preloaded", [] {}),
                                                         {},
                                                         {"oneButtonDialog", "twoButtonDialog", "r1", "r2",
                                                          "worldMapScreen", "storeScreen", "gameScreen", "homeScreen"});
        PlayerInfo::setCurrent(&player);
        tindrel::analytics::AnalyticsManager::instance().addLogger(analytics);
    }
    // The body runs before the members are destroyed, so the analytics manager and the game
    // instance are gone while the player and the logger still exist. It also keeps the logger from
    // staying registered for the next test.
    ~WorldMapScreenTest() override
    {
        tindrel::analytics::AnalyticsManager::dispose();
        core::Rivetfall::destroyInstance();
    }

    std::shared_ptr<WorldMapScreen> openMap()
    {
        auto map = std::dynamic_pointer_cast<WorldMapScreen>(
            tindrel::core::LayoutManager::instance().createScreen("worldMapScreen"));
        manager().pushScreen(MENU, map);
        // One long step so that the push is finished and the screen has entered before a test
        // looks at it.
        manager().update(1000);
        return map;
    }
    // Null when the layer is empty and also when its top screen is not a dialog, such as the
    // store. A null result therefore does not mean that nothing is open; topName tells the two
    // apart.
    std::shared_ptr<DialogBase> dialog()
    {
        return std::dynamic_pointer_cast<DialogBase>(manager().getCurrentScreen(DIALOG));
    }
    // An empty layer gives an empty string. A screen's name is its layout's name with widget_ in
    // front, so storeScreen reads widget_storeScreen.
    std::string topName(const std::string& layer)
    {
        const auto screen = manager().getCurrentScreen(layer);
        return screen ? screen->name() : "";
    }
    void tapYes()
    {
        // Needs an open dialog. The point 5, 5 inside the button is turned into stage coordinates,
        // so the tap takes the same way as a real touch.
        const auto at = dialog()->btnYes()->localToGlobal({5, 5});
        tap(at.x, at.y);
        manager().update(1000);
    }

    // Must stay above player: members are built in the order of declaration, and the player's
    // constructor has to find these records.
    FiledRecords records;
    PlayerInfo player;
    std::shared_ptr<KeptAnalytics> analytics = std::make_shared<KeptAnalytics>();
};

TEST_F(WorldMapScreenTest, EnteringOnALockedMissionWithKeysEqualToItsCostOffersTheUnlockWhichLeavesNoKeys)
{
    // Exactly the cost of m1, the lowest number of keys that still gets the offer and not the
    // store.
    player.setKeys(2);
    const auto map = openMap();
    ASSERT_NE(map->regionMap(), nullptr);
    EXPECT_EQ(map->getChildIndex(map->regionMap().get()), 0) << "the region lies under everything else";
    EXPECT_EQ(map->getLayoutItem<tindrel::ui::widget::TextField>("worldName")->text(), "Scrap Valley");
    ASSERT_NE(dialog(), nullptr) << "the unlock request opens as the region is set up";
    EXPECT_EQ(dialog()->content()->text(), "MISSION_UNLOCK_REQUEST");
    auto* mission = player.getMissionsByKey("m1");
    EXPECT_EQ(map->selectedMission(), mission);
    EXPECT_FALSE(mission->unlocked());

    tapYes();
    // The cost is taken from the keys: 2 - 2 = 0.
    EXPECT_EQ(player.keys(), 0);
    EXPECT_TRUE(mission->unlocked());
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_THAT(analytics->events[0], HasSubstr(R"("keys")"));
    EXPECT_THAT(analytics->events[0], HasSubstr(R"("MissionList item")"));
    EXPECT_THAT(analytics->events[0], HasSubstr(R"("m1")"));
    EXPECT_THAT(analytics->events[0], HasSubstr(R"("Rusty Canyon 3")"));
    EXPECT_EQ(topName(GAME), "") << "the fight starts only on the next tap";
}

TEST_F(WorldMapScreenTest, ALockedMissionWithTooFewKeysOpensTheStore)
{
    // One key less than the cost of 2.
    player.setKeys(1);
    openMap();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(topName(DIALOG), "widget_storeScreen");
}

TEST_F(WorldMapScreenTest, ATapOnTheOpenMissionTheRobotStandsOnStartsItOrWithoutLivesOffersLives)
{
    // Unlocked before the map opens, so that entering brings up no unlock request to cover the
    // map.
    player.getMissionsByKey("m1")->setUnlocked(true);
    const auto map = openMap();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(map->getLayoutItem<tindrel::ui::widget::TextField>("missionDetails.fightName")->text(), "RUSTY CANYON");

    // A new player has no lives, and the first half of the test depends on that.
    ASSERT_EQ(player.lives(), 0);
    tapNode(*map->regionMap(), "A");
    manager().update(1000);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->content()->text(), "HOME_OUT_OF_LIVES_TIP");
    tapYes();
    EXPECT_EQ(topName(DIALOG), "widget_storeScreen");
    // The store has to leave the dialog layer before the mission node is tapped again.
    manager().popScreen(DIALOG);
    manager().update(1000);

    player.increaseLife(1);
    std::vector<std::string> started;
    // Counts how often the start event is sent. It has to be removed from the global bus before
    // the local vector it writes to goes away.
    const auto listener = platform::display::EventListener::keyed(
        this, "started", [&](platform::display::Event& e) { started.push_back(e.type()); });
    tindrel::events::GlobalEventBus::addEventListener(events::RivetfallEvents::MISSION_STARTED, listener);
    tapNode(*map->regionMap(), "A");
    manager().update(1000);
    tindrel::events::GlobalEventBus::removeEventListener(events::RivetfallEvents::MISSION_STARTED, listener);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(topName(GAME), "widget_gameScreen");
    EXPECT_EQ(topName(MENU), "") << "the map leaves the menu layer";
    EXPECT_EQ(player.lastPlayedMissionKey, "m1");
    ASSERT_NE(core::Rivetfall::instance().gameInfo(), nullptr);
}

TEST_F(WorldMapScreenTest, WithTheTutorialHidingTheMapsButtonsOnlyTheOptionsButtonShows)
{
    // Set before the map opens, because the buttons are checked right after entry with no further
    // change to trigger an update.
    tutorial::TutorialManager::instance().setOverride(tutorial::TutorialManager::HIDE_MAP_BUTTONS, true, false);
    const auto map = openMap();
    for (const char* hidden : {"homeButton", "botLabBtn", "playerInfoDisplay", "fbLogin"})
        EXPECT_FALSE(map->getLayoutItem(hidden)->visible()) << hidden;
    EXPECT_TRUE(map->getLayoutItem("optionsBtn")->visible());
}

TEST_F(WorldMapScreenTest, TheHomeButtonSwapsTheHomeScreenOntoTheMapsLayer)
{
    // Without this the entry on the locked m1 would put a dialog or the store over the button to
    // be tapped.
    player.getMissionsByKey("m1")->setUnlocked(true);
    const auto map = openMap();
    const auto at = map->getLayoutItem("homeButton")->localToGlobal({5, 5});
    tap(at.x, at.y);
    manager().update(1000);
    EXPECT_EQ(topName(MENU), "widget_homeScreen");
}

TEST_F(WorldMapScreenTest, ArrivingAtARegionGateShowsTheNextRegionAndWalksOnToItsForwardedMission)
{
    auto* first = player.getMissionsByKey("m1");
    first->setUnlocked(true);
    // A road between missions stays closed while both ends are unbeaten, so one win on m1 opens
    // the way from A to B and on to the gate.
    first->numTimesBeat = 1;
    const auto map = openMap();
    // Holding the old region keeps it alive, so the pointer comparison below cannot be fooled by a
    // new region at the same address.
    const auto firstRegion = map->regionMap();
    tapNode(*firstRegion, "G");
    // Both clocks move by 40 ms a round. The way to G is 4 * 64 = 256 pixels, about half a second
    // at 500 pixels a second, so 60 rounds leave ample room and still end the loop if the region
    // never changes.
    for (int i = 0; i < 60 && map->regionMap() == firstRegion; ++i) {
        tick(40);
        manager().update(40);
    }
    ASSERT_NE(map->regionMap(), firstRegion);
    EXPECT_EQ(map->getChildIndex(map->regionMap().get()), 0);
    EXPECT_EQ(player.currentWorld()->currentRegion()->data()->key(), "r2");
    // The mission m3 is already selected when the region changes, while the robot may still be on
    // its way from H to C; the loop below lets it arrive.
    EXPECT_EQ(map->selectedMission(), player.getMissionsByKey("m3"));
    EXPECT_EQ(map->getLayoutItem<tindrel::ui::widget::TextField>("missionDetails.fightName")->text(), "RIDGE");
    for (int i = 0; i < 60 && map->regionMap()->walking(); ++i) {
        tick(40);
        manager().update(40);
    }
    EXPECT_EQ(player.currentWorld()->currentRegion()->currentNodeKey(), "C");
}

// One mission with the texts expected in the name and number fields. The name is given in capitals
// because the widget shows it that way.
struct NameCase {
    const char* mission;
    const char* name;
    const char* number;
};

class MissionDetailsTable : public WorldMapScreenTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MissionDetailsTable, TheNameLosesATrailingNumberAboveZeroToTheNumberText)
{
    const auto map = openMap();
    const auto details = map->getLayoutItem<widget::world::MissionDetailsWidget>("missionDetails");
    details->setup(player.getMissionsByKey(GetParam().mission));
    EXPECT_EQ(details->getLayoutItem<tindrel::ui::widget::TextField>("fightName")->text(), GetParam().name);
    EXPECT_EQ(details->getLayoutItem<tindrel::ui::widget::TextField>("fightNumber")->text(), GetParam().number);
    // Setting up without a mission is allowed and must clear the name left by the call before.
    details->setup(nullptr);
    EXPECT_EQ(details->getLayoutItem<tindrel::ui::widget::TextField>("fightName")->text(), "");
}

// Rusty Canyon 3 is split into the name and a 3. Ridge 0 keeps its 0 in the name and leaves the
// number empty, since only numbers above zero are split off, and Ridge has nothing to split.
INSTANTIATE_TEST_SUITE_P(Names, MissionDetailsTable,
                         ::testing::Values(NameCase{"m1", "RUSTY CANYON", "3"}, NameCase{"m2", "RIDGE 0", ""},
                                           NameCase{"m3", "RIDGE", ""}));

} // namespace
} // namespace rivetfall::ui::screen
