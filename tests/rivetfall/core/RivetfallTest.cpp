#include "rivetfall/core/Rivetfall.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../data/save/SaveTestSupport.hpp"
#include "rivetfall/data/save/SaveManagerAndroid.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::testing {
namespace {

using core::Rivetfall;

/// The game singleton with the device save manager in the test's folder, its services made but
/// no loading screen shown.
class RivetfallTest : public SaveTest {
  protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        setTweakables(R"({"maxLives": 5, "millisBetweenLives": 1000,
            "playerStartingLives": 7, "playerStartingBotBucks": 250.9, "playerStartingQBits": 10,
            "startingMusicVolume": 0.6, "startingSFXVolume": 0.25})");
        tindrel::events::GlobalEventBus::addEventListener("PLAYER_DATA_LOADED", _busListener);
    }
    void TearDown() override
    {
        tindrel::events::GlobalEventBus::removeEventListener("PLAYER_DATA_LOADED", _busListener);
        Rivetfall::destroyInstance();
        SaveTest::TearDown();
    }
    Rivetfall& start()
    {
        auto& game = Rivetfall::instance();
        const auto storage = folder.string();
        game.init(
            [storage](data::player::GameSettings& s) -> std::unique_ptr<data::save::SaveManager> {
                return std::make_unique<data::save::SaveManagerAndroid>(s, storage);
            },
            false);
        return game;
    }

    void setTweakables(const std::string& json)
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        const auto type = tindrel::data::StaticDataClass::of<data::TweakableData>();
        if (const auto old = store.getStaticData<data::TweakableData>("tweakables"))
            store.removeStaticData(type, old);
        addRecord<data::TweakableData>("tweakables", json);
    }

    int busLoads = 0;

  private:
    platform::display::EventListener _busListener =
        platform::display::EventListener::keyed(this, "bus", [this](platform::display::Event&) { ++busLoads; });
};

TEST_F(RivetfallTest, ANewPlayerGetsTheStartingValuesThreeNotificationsAndOneSaveBeforeTheBusHearsOfIt)
{
    now = 1'700'000'000'600; // rounds up to ...001 s
    auto& game = start();
    game.loadPlayerSave();

    ASSERT_NE(game.playerInfo(), nullptr);
    EXPECT_EQ(game.playerInfo()->lives(), 7); // above the maximum of 5
    EXPECT_EQ(game.playerInfo()->botBucks(), 250);
    EXPECT_EQ(game.playerInfo()->qbits(), 10);
    EXPECT_DOUBLE_EQ(game.gameSettings().musicVolume(), 0.6);
    EXPECT_DOUBLE_EQ(game.gameSettings().sfxVolume(), 0.25);

    const auto& sent = game.pushNotification().sent();
    ASSERT_EQ(sent.size(), 3u);
    const struct {
        const char* text;
        std::int64_t time;
        std::int32_t id;
    } expected[] = {{"NOTIFICATION_RETENTION_1DAY", 1'700'000'001 + 86400, 1},
                    {"NOTIFICATION_RETENTION_7DAY", 1'700'000'001 + 604800, 2},
                    {"NOTIFICATION_RETENTION_30DAY", 1'700'000'001 + 2592000, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].message, expected[i].text);
        EXPECT_EQ(sent[i].timeSeconds, expected[i].time);
        EXPECT_EQ(sent[i].id, expected[i].id);
        EXPECT_EQ(sent[i].title, "NOTIFICATION_APP NAME");
        EXPECT_EQ(sent[i].recurrence, 0);
    }
    EXPECT_TRUE(has("save.dat"));
    EXPECT_EQ(count("Saving player data"), 1);
    EXPECT_TRUE(game.playerInfoLoaded());
    EXPECT_EQ(busLoads, 1);
}

TEST_F(RivetfallTest, AReturningPlayerGetsNoNotificationAndNoSave)
{
    start().loadPlayerSave();
    const auto saved = bytesOf("save.dat");
    Rivetfall::destroyInstance();
    log.clear();
    busLoads = 0;

    auto& game = start();
    game.loadPlayerSave();
    EXPECT_TRUE(game.pushNotification().sent().empty());
    EXPECT_EQ(count("Saving player data"), 0);
    EXPECT_EQ(bytesOf("save.dat"), saved);
    EXPECT_EQ(game.playerInfo()->botBucks(), 250);
    EXPECT_EQ(busLoads, 1);
}

TEST_F(RivetfallTest, TheThreeNamedQueuesAreFoundByNameAndOnlyTheGameDisplayQueueKeepsRunningWhenEmpty)
{
    auto& game = start();
    EXPECT_EQ(game.getActionQueueWithName("mapDisplayActionQueue").get(), &game.mapDisplayActionQueue());
    EXPECT_EQ(game.getActionQueueWithName("gameDisplayActionQueue").get(), &game.gameDisplayActionQueue());
    EXPECT_EQ(game.getActionQueueWithName("botEquipmentPusherActionQueue").get(),
              &game.botEquipmentPusherActionQueue());
    EXPECT_EQ(game.getActionQueueWithName("mapdisplayactionqueue"), nullptr);
    EXPECT_TRUE(game.mapDisplayActionQueue().autoPauseWhenEmpty());
    EXPECT_TRUE(game.botEquipmentPusherActionQueue().autoPauseWhenEmpty());
    EXPECT_FALSE(game.gameDisplayActionQueue().autoPauseWhenEmpty());
    EXPECT_THAT(log, ::testing::Contains("[INFO][Rivetfall] Rivetfall initialized."));
}

TEST_F(RivetfallTest, TimeAwayIsCreditedToTheLivesOnceAndNotAgainByTheFirstTickBack)
{
    setTweakables(R"({"maxLives": 5, "millisBetweenLives": 1000, "playerStartingLives": 0})");
    auto& game = start();
    game.loadPlayerSave();
    ASSERT_EQ(game.playerInfo()->lives(), 0);

    game.onAppDeactivate();
    now += 3000;
    game.onAppActivate();
    const auto credited = game.playerInfo()->lives();
    EXPECT_GE(credited, 2);
    // The loop's first tick back covers the same time away.
    game.update(3000);
    EXPECT_EQ(game.playerInfo()->lives(), credited);
    game.update(1000);
    EXPECT_EQ(game.playerInfo()->lives(), credited + 1);
}

TEST_F(RivetfallTest, BeforeThePlayerIsLoadedTheLivesStandStillAndComingAndGoingIsHarmless)
{
    auto& idle = Rivetfall::instance();
    // Before init: no push wrapper, no save manager.
    idle.onAppDeactivate();
    idle.onAppActivate();
    idle.update(1000);
    EXPECT_EQ(idle.playerInfo(), nullptr);

    auto& game = start();
    game.onAppDeactivate();
    EXPECT_FALSE(game.pushNotification().isAppInForeground());
    game.onAppActivate();
    EXPECT_TRUE(game.pushNotification().isAppInForeground());
    EXPECT_EQ(count("sessionEnd"), 0);
}

} // namespace
} // namespace rivetfall::testing
