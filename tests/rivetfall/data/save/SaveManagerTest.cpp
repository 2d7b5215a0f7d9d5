/*
 * Runs a save manager against an in-memory store and checks when it writes, which events it sends
 * and what a load does to the player record and the audio settings. A mark on the player data or
 * the settings waits until update() has been handed 1000 ms, while a direct save, a deactivation
 * or an exit writes without that wait. The subclass overrides the do... steps and answers each
 * with the matching done... call. The tests share the fixture's clock `now`, its log, its `heard`
 * list and the current player, and listen() has to come before the step whose events are compared.
 */
#include "rivetfall/data/save/SaveManager.hpp"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "platform/runtime/Clock.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::data::save::SaveManager;
using ::testing::ElementsAre;

/// Keeps the envelopes it is handed in memory and hands the last one back on a load; a write
/// fails while failWrites is above 0 (one failure each).
class MemorySaveManager : public SaveManager {
public:
    using SaveManager::SaveManager;
    using SaveManager::checkPlayerSave;
    // Several tests put a hand-written envelope here before loading, to stand for an earlier
    // session.
    Value storedPlayer;
    Value storedSettings;
    // Counts envelopes that were stored, so a write refused through failWrites leaves it
    // unchanged.
    int playerWrites = 0;
    int failWrites = 0;

protected:
    void doPlayerDataSave(const Value& data) override
    {
        // The failure is decided before anything is stored, so storedPlayer keeps the last
        // envelope that went through. The outcome still has to be reported with false, since that
        // is how the base class learns to keep the mark and send PLAYER_DATA_SAVE_FAILED.
        if (failWrites > 0) {
            --failWrites;
            donePlayerDataSave(false);
            return;
        }
        ++playerWrites;
        // Going through JSON text gives a copy that shares nothing with `data` and holds just what
        // text can carry, as a file would.
        storedPlayer = Value::parse(data.dump());
        // The result is reported before this call returns, which lets the tests read events and
        // marks right after update() or savePlayerData().
        donePlayerDataSave();
    }
    void doPlayerDataLoad() override { donePlayerDataLoad(storedPlayer); }
    void doSettingsSave(const Value& data) override
    {
        storedSettings = Value::parse(data.dump());
        doneSettingsSave();
    }
    void doSettingsLoad() override { doneSettingsLoad(storedSettings); }
};

class SaveManagerTest : public rivetfall::testing::SaveTest {};

TEST_F(SaveManagerTest, TenMarksWithinOneSecondGiveOneWriteASecondAfterTheFirstTick)
{
    MemorySaveManager manager(settings);
    listen(manager);
    manager.update(0);
    // Ten steps of 99 ms make 990, so the 10 ms step after the loop completes the second. A mark
    // that restarted the wait would fail here: the last one is set at 891 ms and would be only 109
    // ms old at the expected write.
    for (int i = 0; i < 10; ++i) {
        manager.flagPlayerDataForSave();
        manager.update(99);
    }
    EXPECT_EQ(manager.playerWrites, 0);
    manager.update(10);
    EXPECT_EQ(manager.playerWrites, 1);
    for (int i = 0; i < 10; ++i) {
        manager.update(99);
    }
    EXPECT_EQ(manager.playerWrites, 1);
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED"));
    EXPECT_EQ(count("Flagging Player Data for save..."), 10);
    EXPECT_EQ(count("Saving player data..."), 1);
}

TEST_F(SaveManagerTest, AMarkRightAfterASaveAtOnceIsWrittenASecondLaterAndThePlayerBeforeTheSettings)
{
    MemorySaveManager manager(settings);
    listen(manager);
    manager.update(0);
    // The surplus of this long step must not be carried over: after it and the direct save, 999 ms
    // bring no write and 1 ms more does.
    manager.update(5000);
    EXPECT_TRUE(manager.savePlayerData());
    manager.flagPlayerDataForSave();
    manager.flagSettingsForSave();
    manager.update(999);
    EXPECT_EQ(manager.playerWrites, 1);
    manager.update(1);
    EXPECT_EQ(manager.playerWrites, 2);
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "PLAYER_DATA_SAVED", "SETTINGS_DATA_SAVED"));
    EXPECT_FALSE(manager.isPlayerDataDirty());
    EXPECT_FALSE(manager.isSettingsDirty());
}

TEST_F(SaveManagerTest, TheManagerJoinsTheRunningGameLoopAndIsCheckedOnItsTicks)
{
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop(clock, nullptr);
    // The loop has to be set on the engine before the manager is constructed, because the manager
    // joins it on construction.
    tindrel::Engine::setGameLoop(&loop);
    {
        MemorySaveManager manager(settings);
        EXPECT_TRUE(loop.hasUpdateable(manager));
        manager.flagPlayerDataForSave();
        // The manual clock moves by advance(), so the second tick comes 1000 ms after the first
        // and completes the interval without a real wait.
        loop.tick();
        clock.advance(1000);
        loop.tick();
        EXPECT_EQ(manager.playerWrites, 1);
    }
    // The manager is destroyed by now, so this tick would reach a dead object if the manager were
    // still in the loop.
    loop.tick();
    // The engine was given the address of a local, so it is cleared before the loop goes out of
    // scope.
    tindrel::Engine::setGameLoop(nullptr);
}

TEST_F(SaveManagerTest, AFailedWriteKeepsTheDataMarkedReportsAFailureAndIsRetriedAtTheNextCheck)
{
    MemorySaveManager manager(settings);
    listen(manager);
    manager.failWrites = 1;
    manager.update(0);
    manager.flagPlayerDataForSave();
    // This check uses up the one failure. The mark survives it, so the check 1000 ms later writes
    // the data without another call of flagPlayerDataForSave().
    manager.update(1000);
    EXPECT_TRUE(manager.isPlayerDataDirty());
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVE_FAILED"));
    EXPECT_EQ(count("Saving player data failed."), 1);
    manager.update(1000);
    EXPECT_FALSE(manager.isPlayerDataDirty());
    EXPECT_EQ(manager.playerWrites, 1);
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVE_FAILED", "PLAYER_DATA_SAVED"));
}

TEST_F(SaveManagerTest, BlockedSavingTriesEverySecondWritesNothingAndKeepsTheMarks)
{
    MemorySaveManager manager(settings);
    listen(manager);
    manager.blockSaving = true;
    manager.update(0);
    manager.flagPlayerDataForSave();
    manager.flagSettingsForSave();
    for (int i = 0; i < 3; ++i) {
        manager.update(1000);
    }
    // Three checks with two marked kinds each give 3 × 2 = 6 refusals. A blocked save counts as
    // neither saved nor failed, so the listener hears nothing.
    EXPECT_EQ(count("Saving blocked!"), 6);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(manager.isPlayerDataDirty());
    EXPECT_TRUE(manager.isSettingsDirty());
    EXPECT_FALSE(manager.savePlayerData());
}

TEST_F(SaveManagerTest, AWallClockSetBackHoldsNoMarkedSaveUp)
{
    MemorySaveManager manager(settings);
    manager.update(0);
    manager.savePlayerData();
    // The clock goes back by an hour twice while update() is handed 600 + 400 = 1000 ms, and the
    // second write still comes on time. A wait measured from differences of `now` would turn
    // negative here and leave the data unwritten.
    now -= 3'600'000;
    manager.flagPlayerDataForSave();
    manager.update(600);
    now -= 3'600'000;
    manager.update(400);
    EXPECT_EQ(manager.playerWrites, 2);
    EXPECT_FALSE(manager.isPlayerDataDirty());
}

TEST_F(SaveManagerTest, DeactivatingAndExitingWriteMarkedDataAtOnce)
{
    MemorySaveManager manager(settings);
    listen(manager);
    manager.update(0);
    manager.flagPlayerDataForSave();
    // update() has been given 0 ms so far, so neither write in this test can come from the timed
    // check.
    manager.onDeactivate();
    manager.flagSettingsForSave();
    manager.onExit();
    // The first exit has cleared the last mark, so a second one adds no event.
    manager.onExit();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "SETTINGS_DATA_SAVED"));
}

TEST_F(SaveManagerTest, TheBaseManagerLoadsNoPlayerAndGivesTheStartingVolumes)
{
    // The base class is used directly, with no storage behind it: its saves report success and its
    // load reports that no player exists.
    SaveManager manager(settings);
    listen(manager);
    // Both volumes are moved off their starting values, so what is read afterwards must come from
    // the load. The starting effects volume of 0 shows up as sfxMute() being true, while 0.6
    // leaves the music unmuted.
    settings.setMusicVolume(1);
    settings.setSfxVolume(1);
    manager.loadSettings();
    manager.loadPlayerData();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.6);
    EXPECT_FALSE(settings.musicMute());
    EXPECT_TRUE(settings.sfxMute());
    EXPECT_TRUE(manager.savePlayerData());
    EXPECT_TRUE(manager.saveSettings());
    EXPECT_THAT(heard, ElementsAre("SETTINGS_DATA_LOADED", "PLAYER_DATA_LOADED false", "PLAYER_DATA_SAVED",
                                   "SETTINGS_DATA_SAVED"));
    // NaN stands for no earlier session and is unequal even to itself, so it needs isnan() and not
    // a comparison.
    EXPECT_TRUE(std::isnan(manager.lastSessionTimestamp()));
}

TEST_F(SaveManagerTest, SavedSettingsComeBackAndAnotherFormatGivesTheStartingVolumes)
{
    MemorySaveManager manager(settings);
    settings.setMusicVolume(0.25);
    settings.setSfxVolume(0.75);
    manager.saveSettings();
    EXPECT_EQ(manager.storedSettings.get("saveFormatVersion"), Value(2));
    // Changed after the save, so that the 0.25 below can only come from the store.
    settings.setMusicVolume(1);
    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.25);
    EXPECT_DOUBLE_EQ(settings.sfxVolume(), 0.75);
    // The stored volumes are still 0.25 and 0.75; the version alone makes the load fall back to
    // the starting 0.6.
    manager.storedSettings.set("saveFormatVersion", 1);
    manager.loadSettings();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0.6);
}

TEST_F(SaveManagerTest, ASaveComesBackWithItsTimestampAndTheTimeAwayCreditedToTheLives)
{
    MemorySaveManager manager(settings);
    listen(manager);
    player->addRobot("Zed", bolt);
    manager.savePlayerData();
    const Value envelope = manager.storedPlayer;
    EXPECT_EQ(envelope.get("timestamp"), Value(now));
    EXPECT_EQ(envelope.get("saveFormatVersion"), Value(2));

    // The fixture grants one life per 1000 ms, so 2500 ms away give 2 lives and leave 2500 - 2000
    // = 500 ms on the timer, below the limit of 5 lives.
    now += 2500;
    freshPlayer();
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_SAVED", "PLAYER_DATA_LOADED true"));
    EXPECT_DOUBLE_EQ(manager.lastSessionTimestamp(), static_cast<double>(now - 2500));
    EXPECT_EQ(player->lives(), 2);
    EXPECT_EQ(player->currentLifeTimer(), 500);
    EXPECT_EQ(player->robotList().size(), 1u);
}

TEST_F(SaveManagerTest, ASaveWithoutTimestampIsRestoredWithoutCreditAndFormatOneCountsAsNoSave)
{
    MemorySaveManager manager(settings);
    listen(manager);
    // Without a timestamp the time away is unknown, so the one saved life comes back as it is and
    // the timer stays at 0.
    manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 2, "playerData": {"lives": 1}})");
    manager.loadPlayerData();
    EXPECT_EQ(player->lives(), 1);
    EXPECT_EQ(player->currentLifeTimer(), 0);
    EXPECT_TRUE(std::isnan(manager.lastSessionTimestamp()));

    freshPlayer();
    // Refused as a whole for its version: the 4 lives would show if any of it were applied, but
    // the fresh record keeps 0.
    manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 1, "timestamp": 5, "playerData": {"lives": 4}})");
    manager.loadPlayerData();
    EXPECT_EQ(player->lives(), 0);
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED true", "PLAYER_DATA_LOADED false"));
}

TEST_F(SaveManagerTest, TheOldLastMissionKeyIsRepairedToTheBossMissionAndItsNode)
{
    MemorySaveManager manager(settings);
    // The saved world is empty and its definition names "n1" as the first node, so ending on
    // "missionBossNode1" is the work of the repair.
    manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 2, "playerData": {
        "lastPlayedMissionKey": "world_01_0_10", "currentWorldKey": "w1", "worlds": {"w1": {}}}})");
    manager.loadPlayerData();
    EXPECT_EQ(player->lastPlayedMissionKey, "world_01_0_boss_1");
    ASSERT_NE(player->currentWorld(), nullptr);
    EXPECT_EQ(player->currentWorld()->currentRegion()->currentNodeKey(), "missionBossNode1");
}

TEST_F(SaveManagerTest, RobotsAndPiecesOfDefinitionsThatAreGoneAreDroppedWithAWarningAndTheLoadGoesOn)
{
    MemorySaveManager manager(settings);
    listen(manager);
    // Both activeBot and the sword's robotId refer to robot 1, who ends up at position 0 once the
    // retired robot is dropped. The references therefore have to survive the shift in the list.
    manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 2, "playerData": {"activeBot": 1,
        "robots": [{"id": 0, "dataKey": "retired", "name": "Old"}, {"id": 1, "dataKey": "bolt", "name": "Zed"}],
        "ownedEquipment": [{"equipmentId": "laser", "currentDurability": 3},
                           {"equipmentId": "sword", "currentDurability": 2, "robotId": 1, "attachedPoint": "weaponLeft"}]}})");
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED true"));
    ASSERT_EQ(player->robotList().size(), 1u);
    EXPECT_EQ(player->activeRobot()->name(), "Zed");
    ASSERT_EQ(player->ownedEquipment().size(), 1u);
    EXPECT_EQ(player->activeRobot()->getEquipment("weaponLeft"), player->ownedEquipment()[0]);
    EXPECT_EQ(count("Dropping a saved robot of the unknown definition [retired]."), 1);
    EXPECT_EQ(count("Dropping a saved piece of equipment of the unknown definition [laser]."), 1);
}

TEST_F(SaveManagerTest, ASavedPlayerThatCannotBeReadCountsAsNoSaveWithAWarning)
{
    MemorySaveManager manager(settings);
    listen(manager);
    // The version is right but playerData is an array. The reading error ends as a warning and the
    // event of a missing save, and does not escape from loadPlayerData().
    manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 2, "playerData": [1, 2]})");
    manager.loadPlayerData();
    EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED false"));
    EXPECT_EQ(count("The saved player cannot be read: PlayerInfo: the saved player is not an object."), 1);
}

TEST_F(SaveManagerTest, ASaveThatReadsButDoesNotRestoreLeavesTheRecordAndTheTutorialProgressAsTheyWere)
{
    // Each record opens with readable bucks and lives and then breaks on the shape of a later
    // part, such as an object for the robots or a number for a piece of equipment. A load that
    // applied fields as it went would leave 40 bucks and 9 lives behind. The last record also has
    // readable tutorial steps ahead of the break.
    const char* brokenPlayers[] = {
        R"({"botBucks": 40, "lives": 9, "robots": {"id": 0}})",
        R"({"botBucks": 40, "lives": 9, "ownedEquipment": [7]})",
        R"({"botBucks": 40, "lives": 9, "highScores": 5})",
        R"({"botBucks": 40, "lives": 9, "tutorial": {"completedTutorialSteps": {"intro": 1}}, "ownedEquipment": [7]})",
    };
    // Tutorial progress lives in a singleton outside the player record, so a refused load has to
    // leave it alone separately. Its text is taken once and compared after each broken save.
    auto& tutorials = rivetfall::tutorial::TutorialManager::instance();
    tutorials.deserialize(Value::parse(R"({"completedTutorialSteps": {"start": 2}})"));
    const std::string progress = tutorials.serialize().dump();
    for (const char* broken : brokenPlayers) {
        SCOPED_TRACE(broken);
        MemorySaveManager manager(settings);
        // The list belongs to the fixture and outlives each pass, so it is emptied to leave one
        // event per save.
        heard.clear();
        listen(manager);
        player->setBotBucks(3);
        manager.storedPlayer = Value::parse(R"({"saveFormatVersion": 2, "timestamp": 1, "playerData": )" +
                                            std::string(broken) + "}");
        EXPECT_EQ(manager.checkPlayerSave(manager.storedPlayer), SaveManager::SaveCheck::Broken);
        manager.loadPlayerData();
        EXPECT_THAT(heard, ElementsAre("PLAYER_DATA_LOADED false"));
        EXPECT_EQ(player->botBucks(), 3);
        EXPECT_EQ(player->lives(), 0);
        EXPECT_TRUE(player->robotList().empty());
        // The envelope carries timestamp 1, yet a refused save must not count as an earlier
        // session.
        EXPECT_TRUE(std::isnan(manager.lastSessionTimestamp()));
        EXPECT_EQ(tutorials.serialize().dump(), progress);
    }
}

} // namespace
