/*
 * Drives the game singleton through start, player loading, ticks and pauses, and checks what
 * reaches the save file, the event bus and the native services. The base fixture's start() makes
 * the singleton with a save manager in the test's folder; loadPlayerSave() then creates a new
 * player or reads the saved one. The services fixture adds recorders that write into one shared
 * list, so the order of calls across different services can be compared. Much of this state is
 * process-wide: TearDown clears it, and a test needing a second start destroys the instance
 * itself.
 */
#include "rivetfall/core/Rivetfall.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../data/save/SaveTestSupport.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/runtime/Clock.hpp"
#include "rivetfall/analytics/MissionEndEvent.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/data/save/SaveManagerAndroid.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/adnetwork/AdNetwork.hpp"
#include "tindrel/extensions/attribution/InstallAttribution.hpp"
#include "tindrel/extensions/purchases/ProductInfo.hpp"
#include "tindrel/purchases/PurchaseManager.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::testing {
namespace {

using core::Rivetfall;
using ::testing::ElementsAre;

/// The native services as the game calls them, each call one line of a shared record.
struct ServiceCalls {
    // One list for several recorders keeps the order between them, which separate lists would
    // lose. The recorders hold plain pointers to it, so it has to outlive them.
    std::vector<std::string> lines;
};

class RecordingTracker : public tindrel::extensions::attribution::IInstallAttribution {
  public:
    explicit RecordingTracker(ServiceCalls& calls) : _calls(&calls) {}
    void install() override { _calls->lines.push_back("install"); }
    void update() override { _calls->lines.push_back("update"); }
    void trackAction(const std::string& name) override { _calls->lines.push_back("action " + name); }

  private:
    ServiceCalls* _calls;
};

class RecordingAdNetwork : public tindrel::extensions::adnetwork::IAdNetwork {
  public:
    RecordingAdNetwork(ServiceCalls& calls, bool supported) : _calls(&calls), _supported(supported) {}
    bool isSupported() const override { return _supported; }
    void startSession(const std::string& id, const std::string& secret) override
    {
        // Both values go into the line, so a swapped or missing argument shows up in the
        // comparison.
        _calls->lines.push_back("ad session " + id + " " + secret);
    }

  private:
    ServiceCalls* _calls;
    bool _supported;
};

// Only the install report is overridden; other calls get the answers of NoPlatform.
class RecordingSocialPlatform : public tindrel::social::NoPlatform {
  public:
    explicit RecordingSocialPlatform(ServiceCalls& calls) : _calls(&calls) {}
    void publishInstall(const std::string& appId) override { _calls->lines.push_back("publishInstall " + appId); }

  private:
    ServiceCalls* _calls;
};

/// A screen that writes the player's lives into the record at each update of the screens.
class LivesScreen : public tindrel::ui::screen::ScreenBase {
  public:
    explicit LivesScreen(ServiceCalls& calls) : _calls(&calls) {}
    void onUpdateBeforeChildren(double deltaTime) override
    {
        // Dereferences the current player, so the screens may be updated only after a player has
        // been loaded. The line is written before the base class runs and thus shows the lives as
        // the update found them.
        _calls->lines.push_back("screens, lives " + std::to_string(data::player::PlayerInfo::current()->lives()));
        ScreenBase::onUpdateBeforeChildren(deltaTime);
    }

  private:
    ServiceCalls* _calls;
};

/// The device save manager, writing the player's lives into the record at each update.
class LivesSaveManager : public data::save::SaveManagerAndroid {
  public:
    LivesSaveManager(data::player::GameSettings& settings, const std::string& storage, ServiceCalls& calls)
        : SaveManagerAndroid(settings, storage), _calls(&calls)
    {
    }
    void update(double millis) override
    {
        // Recorded before the real update, for the same reason as in the screen: the value is what
        // the save manager saw on entry.
        _calls->lines.push_back("saves, lives " + std::to_string(data::player::PlayerInfo::current()->lives()));
        SaveManagerAndroid::update(millis);
    }

  private:
    ServiceCalls* _calls;
};

/// The names and "source" of the analytics events sent, in order.
class RecordingAnalytics : public tindrel::analytics::IAnalyticLogger {
  public:
    explicit RecordingAnalytics(ServiceCalls& calls) : _calls(&calls) {}
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        // An event with an empty source gives " []", one without the key gives nothing. The
        // expected lines can therefore tell "analytics install []" from "analytics sessionBegin".
        const auto data = event->eventData();
        _calls->lines.push_back("analytics " + data.get("event").toString() +
                                (data.has("source") ? " [" + data.get("source").toString() + "]" : ""));
    }
    // Batches leave no line, so the record shows only events that were logged singly.
    void batchLogEvents(const tindrel::analytics::AnalyticEventList&) override {}

  private:
    ServiceCalls* _calls;
};

/// The game singleton with the device save manager in the test's folder, its services made but
/// no loading screen shown.
class RivetfallTest : public SaveTest {
  protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        // The values are chosen to show how they are taken over: 7 lives exceed the maximum of 5,
        // and 250.9 bot bucks have a fraction that a whole number cannot keep.
        setTweakables(R"({"maxLives": 5, "millisBetweenLives": 1000,
            "playerStartingLives": 7, "playerStartingBotBucks": 250.9, "playerStartingQBits": 10,
            "startingMusicVolume": 0.6, "startingSFXVolume": 0.25})");
        tindrel::events::GlobalEventBus::addEventListener("PLAYER_DATA_LOADED", _busListener);
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it must leave the global bus before the fixture
        // is destroyed.
        tindrel::events::GlobalEventBus::removeEventListener("PLAYER_DATA_LOADED", _busListener);
        // The game goes before the services and managers it was started with, and the base fixture
        // is taken down last, in the reverse order of SetUp.
        Rivetfall::destroyInstance();
        social::FacebookManager::destroyInstance();
        tindrel::purchases::PurchaseManager::destroyInstance();
        tindrel::extensions::attribution::InstallAttribution::setInstance(nullptr);
        tindrel::extensions::adnetwork::AdNetwork::setInstance(nullptr);
        tindrel::Engine::setSocialPlatform(nullptr);
        tindrel::Engine::setPlatformProperties(nullptr);
        tindrel::analytics::AnalyticsManager::dispose();
        SaveTest::TearDown();
    }
    Rivetfall& start()
    {
        // The instance is made on first use, so calling start() after destroyInstance() gives a
        // fresh game that finds the files of the earlier one in the same folder.
        auto& game = Rivetfall::instance();
        const auto storage = folder.string();
        // The factory receives the game's settings and returns the save manager, which the game
        // then owns. The folder is captured by value, so the factory does not depend on a local of
        // this method. The false keeps the loading screen away.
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
        // SetUp has already filed a record under this key, so the old one is taken out first. The
        // new record replaces it whole: values it does not mention are not carried over from
        // SetUp.
        if (const auto old = store.getStaticData<data::TweakableData>("tweakables"))
            store.removeStaticData(type, old);
        addRecord<data::TweakableData>("tweakables", json);
    }

    int busLoads = 0;

  private:
    // Kept as a member so that TearDown can hand the bus the same listener that SetUp added.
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
    // The fraction of 250.9 is cut off; rounding would give 251.
    EXPECT_EQ(game.playerInfo()->botBucks(), 250);
    EXPECT_EQ(game.playerInfo()->qbits(), 10);
    EXPECT_DOUBLE_EQ(game.gameSettings().musicVolume(), 0.6);
    EXPECT_DOUBLE_EQ(game.gameSettings().sfxVolume(), 0.25);

    const auto& sent = game.pushNotification().sent();
    // The loop below indexes three entries, so a different number has to end the test here.
    ASSERT_EQ(sent.size(), 3u);
    // The times are absolute seconds: the rounded-up current second plus 1, 7 and 30 days of 86400
    // seconds, for example 7 * 86400 = 604800.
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
    // Waits for pending writes; without it the check for the file could come before the file is
    // there.
    game.saveManager().finishWrites();
    EXPECT_TRUE(has("save.dat"));
    // Setting up a new player changes several values, yet must lead to a single save.
    EXPECT_EQ(count("Saving player data"), 1);
    EXPECT_TRUE(game.playerInfoLoaded());
    EXPECT_EQ(busLoads, 1);
}

TEST_F(RivetfallTest, ANewPlayersNotificationsAndInstallerQuestionReachTheDevicesExtensions)
{
    // Each extension provided here records the calls made to it, and answers those it was given an
    // answer for.
    auto bridge = std::make_shared<tindrel::extensions::ScriptedExtensionBridge>();
    const auto push = bridge->provide("com.quorvane.tindrel.ane.pushnotification");
    const auto utils = bridge->provide("com.quorvane.tindrel.ane.utils");
    utils->answer("getInstallerPackage", "com.android.vending");
    // Set before the game starts, so that calls made during start and loading already go to the
    // scripted extensions. It is removed right after loading because the bridge is global; the
    // recorded lines stay readable through the handles kept here.
    tindrel::extensions::ExtensionContext::setBridge(bridge);
    // A whole second this time, so nothing is rounded: the first notification is due at 1700000000
    // + 86400 = 1700086400.
    now = 1'700'000'000'000;
    start().loadPlayerSave();
    tindrel::extensions::ExtensionContext::setBridge(nullptr);

    EXPECT_THAT(
        push->lines(),
        ElementsAre(
            R"(sendLocalNotification ["NOTIFICATION_RETENTION_1DAY",1700086400,"NOTIFICATION_APP NAME",0,1])",
            R"(sendLocalNotification ["NOTIFICATION_RETENTION_7DAY",1700604800,"NOTIFICATION_APP NAME",0,2])",
            R"(sendLocalNotification ["NOTIFICATION_RETENTION_30DAY",1702592000,"NOTIFICATION_APP NAME",0,3])"));
    EXPECT_THAT(utils->lines(), ElementsAre(R"(getInstallerPackage ["air.com.quorvane.Rivetfall"])"));
}

TEST_F(RivetfallTest, AReturningPlayerGetsNoNotificationAndNoSave)
{
    start().loadPlayerSave();
    // The file has to be complete before its bytes are taken as the reference for the second
    // start.
    Rivetfall::instance().saveManager().finishWrites();
    const auto saved = bytesOf("save.dat");
    Rivetfall::destroyInstance();
    // Drops what the first start logged and counted, so the checks below see only the second one.
    log.clear();
    busLoads = 0;

    auto& game = start();
    game.loadPlayerSave();
    EXPECT_TRUE(game.pushNotification().sent().empty());
    EXPECT_EQ(count("Saving player data"), 0);
    // Byte equality is stricter than the log check: it would also catch a rewrite that logged
    // nothing.
    EXPECT_EQ(bytesOf("save.dat"), saved);
    EXPECT_EQ(game.playerInfo()->botBucks(), 250);
    EXPECT_EQ(busLoads, 1);
}

TEST_F(RivetfallTest, StorePurchasesAndSalesAreSavedAtOnceWhileTheGameRunsAndReachNoGameOnceItIsGone)
{
    using data::player::StoreAwards;
    auto& game = start();
    game.loadPlayerSave(); // a new player: 250 bot bucks, 10 qbits
    // Removes the new player's own save from the log, so the counts below start at zero.
    log.clear();
    const auto pack = std::make_shared<data::StoreItem>(
        "pack", platform::runtime::Value::parse(R"({"cost": 100, "currencyType": "botbucks", "itemType": "currency",
            "itemName": "qbits", "quantity": 5, "sellCurrency": "botbucks", "sellPrice": 30})"));
    // The pack costs 100 bot bucks and brings 5 qbits; selling it back brings 30 bot bucks. Each
    // of the two awards has to cause its own save.
    ASSERT_TRUE(StoreAwards::awardPurchase(pack, *game.playerInfo(), "storeScreen").success);
    EXPECT_EQ(count("Saving player data"), 1);
    StoreAwards::awardSellPrice(*pack, *game.playerInfo(), "storeScreen");
    EXPECT_EQ(count("Saving player data"), 2);

    // There is no finishWrites() here, so the later start depends on the saves being readable once
    // the instance has been destroyed.
    Rivetfall::destroyInstance();
    data::player::PlayerInfo stranger;
    StoreAwards::awardSellPrice(*pack, stranger);
    // With the game gone the sale still credits the player passed in, 0 + 30, but no longer
    // triggers a save.
    EXPECT_EQ(count("Saving player data"), 2);
    EXPECT_EQ(stranger.botBucks(), 30);

    // What was written at once is what the next start reads.
    auto& again = start();
    again.loadPlayerSave();
    // 250 - 100 + 30 = 180 bot bucks and 10 + 5 = 15 qbits, so both the purchase and the sale
    // reached the file.
    EXPECT_EQ(again.playerInfo()->botBucks(), 180);
    EXPECT_EQ(again.playerInfo()->qbits(), 15);
}

TEST_F(RivetfallTest, MissionQuestsCountTheMissionsOfTheirStoredWorldWhileTheGameRunsAndNoneOnceItIsGone)
{
    addRecord<data::WorldData>("world_01", R"({"missionCount": 3})");
    // Builds a new event at each call, so the total reflects the lookup in force at that moment.
    // The key has four pieces, of which the first two name the world.
    const auto totalSteps = [] {
        return analytics::MissionEndEvent("world_01_0_1", 1, true).eventData().get("chainTotalSteps").toInt();
    };
    start();
    EXPECT_EQ(totalSteps(), 3);
    Rivetfall::destroyInstance();
    // The world's record is still in the store; it is the lookup that ends with the game.
    EXPECT_EQ(totalSteps(), 0);
}

TEST_F(RivetfallTest, TheTutorialsStartWithAutomaticActivationAndOnePassBeforeTheBusHearsThePlayerIsLoaded)
{
    setTweakables(R"({"maxLives": 5, "tutorialEnabled": true})");
    // A step that activates at once, names the start screen and never completes.
    addRecord<tutorial::TutorialStepData>("tutorial_intro", R"({"activateConditions": [], "completeConditions": [
        {"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}], "activateActions": [
        {"classType": "com.quorvane.rivetfall.core.action.TutorialOverrideAction",
         "args": ["startScreen", "worldMapScreen", false]}]})");
    auto& tutorials = tutorial::TutorialManager::instance();
    int passes = 0;
    const auto passHeard = platform::display::EventListener::keyed(this, "pass", [&](platform::display::Event&) { ++passes; });
    tindrel::events::GlobalEventBus::addEventListener(tutorial::TutorialManager::TUTORIAL_STEP_NEWLY_AVAILABLE, passHeard);
    bool activeWhenAnnounced = false;
    // Reads the state inside the handler, since a check after loading could not tell whether the
    // tutorial was active before or only after the announcement.
    const auto listener = platform::display::EventListener::keyed(
        this, "tutorial", [&](platform::display::Event&) { activeWhenAnnounced = tutorials.isTutorialActive(); });
    tindrel::events::GlobalEventBus::addEventListener("PLAYER_DATA_LOADED", listener);
    start().loadPlayerSave();
    // Both listeners refer to locals of this test, so they have to leave the global bus before it
    // returns.
    tindrel::events::GlobalEventBus::removeEventListener("PLAYER_DATA_LOADED", listener);
    tindrel::events::GlobalEventBus::removeEventListener(tutorial::TutorialManager::TUTORIAL_STEP_NEWLY_AVAILABLE, passHeard);

    EXPECT_TRUE(tutorials.initialized());
    EXPECT_TRUE(tutorials.autoActivate());
    // A second pass would announce the step again and raise this count.
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(activeWhenAnnounced);
    // The override comes from the step's activate action, which shows that the actions ran and the
    // step was not merely marked active.
    EXPECT_EQ(tutorials.overrideText("startScreen"), "worldMapScreen");
}

TEST_F(RivetfallTest, EachTickUpdatesTheScreensThenTheSavesThenTheLivesTimer)
{
    setTweakables(R"({"maxLives": 5, "millisBetweenLives": 1000, "playerStartingLives": 0})");
    platform::runtime::ManualClock clock{0};
    tindrel::core::GameLoop loop{clock, nullptr};
    // The loop must be in place before the game is made, so that the singleton joins this one and
    // is driven by its ticks.
    tindrel::Engine::setGameLoop(&loop);
    // The singleton and the screens leave the loop before it goes, whatever the test finds.
    struct Cleanup {
        // Locals are destroyed in reverse order, so this runs before the loop's destructor, also
        // when a failed ASSERT leaves the test early.
        ~Cleanup()
        {
            Rivetfall::destroyInstance();
            tindrel::core::ScreenManager::destroyInstance();
            tindrel::Engine::setGameLoop(nullptr);
        }
    } cleanup;
    const auto root = std::make_shared<platform::display::DisplayObjectContainer>();
    auto& screens = tindrel::core::ScreenManager::instance();
    screens.init(*root, {"SCREEN_LAYER_GAME"});
    // The engine's start-up makes the screen manager the loop's first updateable.
    loop.addUpdateable(screens);
    ServiceCalls calls;
    screens.pushScreen("SCREEN_LAYER_GAME", std::make_shared<LivesScreen>(calls));

    auto& game = Rivetfall::instance();
    const auto storage = folder.string();
    game.init(
        [storage, &calls](data::player::GameSettings& s) -> std::unique_ptr<data::save::SaveManager> {
            return std::make_unique<LivesSaveManager>(s, storage, calls);
        },
        false);
    game.loadPlayerSave();
    ASSERT_EQ(game.playerInfo()->lives(), 0);
    // Only the lines of the single tick below are to be compared.
    calls.lines.clear();

    clock.advance(1001); // a life comes once more than the interval has passed
    loop.tick();
    // Both saw the lives before the singleton, last in the tick, credited the second.
    EXPECT_THAT(calls.lines, ElementsAre("screens, lives 0", "saves, lives 0"));
    EXPECT_EQ(game.playerInfo()->lives(), 1);
}

TEST_F(RivetfallTest, TheThreeNamedQueuesAreFoundByNameAndOnlyTheGameDisplayQueueKeepsRunningWhenEmpty)
{
    auto& game = start();
    // Addresses are compared, so the lookup has to return the queue itself and not a copy.
    EXPECT_EQ(game.getActionQueueWithName("mapDisplayActionQueue").get(), &game.mapDisplayActionQueue());
    EXPECT_EQ(game.getActionQueueWithName("gameDisplayActionQueue").get(), &game.gameDisplayActionQueue());
    EXPECT_EQ(game.getActionQueueWithName("botEquipmentPusherActionQueue").get(),
              &game.botEquipmentPusherActionQueue());
    // Names are matched with their case, and an unknown name gives null rather than a new queue.
    EXPECT_EQ(game.getActionQueueWithName("mapdisplayactionqueue"), nullptr);
    EXPECT_TRUE(game.mapDisplayActionQueue().autoPauseWhenEmpty());
    EXPECT_TRUE(game.botEquipmentPusherActionQueue().autoPauseWhenEmpty());
    EXPECT_FALSE(game.gameDisplayActionQueue().autoPauseWhenEmpty());
    EXPECT_THAT(log, ::testing::Contains("[INFO][Rivetfall] Rivetfall initialized."));
}

TEST_F(RivetfallTest, TheVersionCheckAsksOnlyAConfiguredHttpsStoreAndPlainHttpOnlyInDebugMode)
{
    using platform::runtime::Value;
    struct Case {
        const char* name;
        Value setting;
        bool debugMode;
        std::optional<std::string> base;
        bool warned;
    };
    // A base is the setting, a closing slash if it lacks one, then "prod/". The scheme is
    // recognised in capitals too but kept as written. A missing or empty setting means no store is
    // configured and stays silent, while one that is present but unusable gives no base and one
    // warning.
    const Case cases[] = {
        {"missing", Value(), false, std::nullopt, false},
        {"empty", Value(""), false, std::nullopt, false},
        {"https", Value("https://store.example/rf/"), false, "https://store.example/rf/prod/", false},
        {"https without the closing slash", Value("https://store.example/rf"), false, "https://store.example/rf/prod/",
         false},
        {"https in capitals", Value("HTTPS://store.example/"), false, "HTTPS://store.example/prod/", false},
        {"plain http", Value("http://127.0.0.1:8080/"), false, std::nullopt, true},
        {"plain http in debug mode", Value("http://127.0.0.1:8080/"), true, "http://127.0.0.1:8080/prod/", false},
        {"no scheme", Value("store.example/rf/"), true, std::nullopt, true},
        {"relative", Value("/rf/"), true, std::nullopt, true},
        {"no host", Value("https:///rf/"), false, std::nullopt, true},
        {"another scheme", Value("ftp://store.example/"), true, std::nullopt, true},
        {"a number", Value(5), true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(Rivetfall::versionCheckBase(c.setting, c.debugMode), c.base);
        // Counts the warnings instead of looking for one, so a repeated warning fails as well.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) {
                      return line.starts_with("[WARNING][Rivetfall] The remote store setting");
                  }),
                  c.warned ? 1 : 0);
        // The value comes from the settings file, which never shows in the log.
        if (c.setting.isString() && !c.setting.asString().empty()) {
            for (const auto& line : log)
                EXPECT_EQ(line.find(c.setting.asString()), std::string::npos) << line;
        }
    }
}

TEST_F(RivetfallTest, TimeAwayIsCreditedToTheLivesOnceAndNotAgainByTheFirstTickBack)
{
    setTweakables(R"({"maxLives": 5, "millisBetweenLives": 1000, "playerStartingLives": 0})");
    auto& game = start();
    game.loadPlayerSave();
    ASSERT_EQ(game.playerInfo()->lives(), 0);

    game.onAppDeactivate();
    // Moves the wall clock by three intervals while the game is inactive, with no tick in between.
    now += 3000;
    game.onAppActivate();
    const auto credited = game.playerInfo()->lives();
    // A life needs more than the full interval, so after exactly 3000 ms two are certain and the
    // third is on the edge; the bound allows both.
    EXPECT_GE(credited, 2);
    // The loop's first tick back covers the same time away.
    game.update(3000);
    EXPECT_EQ(game.playerInfo()->lives(), credited);
    // An ordinary tick counts again and takes the timer past the edge for exactly one life. The
    // total stays below the maximum of 5, which could otherwise hide a gain.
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

    // This initialises the instance used above, as it was never destroyed, but loads no player.
    auto& game = start();
    game.onAppDeactivate();
    EXPECT_FALSE(game.pushNotification().isAppInForeground());
    game.onAppActivate();
    EXPECT_TRUE(game.pushNotification().isAppInForeground());
    // No session was opened without a player, so going away must not report the end of one.
    EXPECT_EQ(count("sessionEnd"), 0);
}

/// The native services of the test: the tracker, an ad network supported or not, a social
/// platform and the analytics, all writing into `calls`; the platform record names the social
/// platform's application.
class RivetfallServicesTest : public RivetfallTest {
  protected:
    void SetUp() override
    {
        // The base fixture prepares the store and the tweakables first; the services have to be
        // installed before a test calls start().
        RivetfallTest::SetUp();
        tindrel::extensions::attribution::InstallAttribution::setInstance(std::make_shared<RecordingTracker>(calls));
        tindrel::Engine::setSocialPlatform(std::make_shared<RecordingSocialPlatform>(calls));
        record.socialPlatformAppId = "4711";
        // The engine is given a plain pointer to a member, which TearDown takes back before the
        // fixture is destroyed.
        tindrel::Engine::setPlatformProperties(&record);
        tindrel::analytics::AnalyticsManager::instance().addLogger(std::make_shared<RecordingAnalytics>(calls));
    }
    // Not part of SetUp: a test that does not call it runs with no ad network installed at all.
    void adNetwork(bool supported)
    {
        tindrel::extensions::adnetwork::AdNetwork::setInstance(std::make_shared<RecordingAdNetwork>(calls, supported));
    }
    /// One start up to the player's data: the services, then the save.
    void startAndLoad()
    {
        start().loadPlayerSave();
    }

    ServiceCalls calls;
    tindrel::PlatformProperties record{"android", "install-1"};
};

TEST_F(RivetfallServicesTest, TheSocialAndPurchaseManagersExistOnceTheGameIsInitialisedAndAnswerAsThePlatformsThatAreNot)
{
    // Also shows that no earlier test has left a manager behind, since both are process-wide.
    EXPECT_FALSE(social::FacebookManager::exists());
    EXPECT_FALSE(tindrel::purchases::PurchaseManager::exists());
    start();
    ASSERT_TRUE(social::FacebookManager::exists());
    ASSERT_TRUE(tindrel::purchases::PurchaseManager::exists());

    auto& social = social::FacebookManager::instance();
    auto& store = tindrel::purchases::PurchaseManager::instance();
    std::vector<std::string> heard;
    const auto hear = [&heard](const char* key) {
        return platform::display::EventListener::keyed(&heard, key, [&heard](platform::display::Event& e) {
            // Only events with a map as data add a purchase id; the failed product load is
            // therefore heard as its bare type.
            heard.push_back(e.type() + (e.data().isMap() ? " " + e.data().get("purchaseId").toString() : ""));
        });
    };
    social.addEventListener("LOGIN_FAILED", hear("login"));
    store.addEventListener("PRODUCT_INFO_LOAD_FAILED", hear("products"));
    store.addEventListener("PURCHASE_FAILED", hear("purchase"));
    // The social platform is the one that answers at once: always logged in, a log-in succeeds.
    EXPECT_TRUE(social.isAvailable());
    EXPECT_TRUE(social.loggedIn());
    bool loggedIn = false;
    // The flag is checked on the next line, so the callback has to run before logIn returns.
    social.logIn([&loggedIn](bool success, bool, const std::string&) { loggedIn = success; });
    EXPECT_TRUE(loggedIn);
    EXPECT_FALSE(store.isSupported());
    store.loadProductInfo({"botbucks_100"});
    const auto product = std::make_shared<tindrel::extensions::purchases::ProductInfo>(
        platform::runtime::Value::map({{"sku", "botbucks_100"}}));
    // A purchase gets a number even though the store is unsupported and it fails. The failure
    // event carries the same number, which lets a caller match the two.
    EXPECT_EQ(store.purchase(product), 1);
    EXPECT_EQ(store.purchase(product), 2);
    EXPECT_THAT(heard, ElementsAre("PRODUCT_INFO_LOAD_FAILED", "PURCHASE_FAILED 1", "PURCHASE_FAILED 2"));
}

TEST_F(RivetfallServicesTest, ANewPlayerIsReportedAsAnInstallEverywhereThenOpensTheSession)
{
    adNetwork(false);
    startAndLoad();
    // The order counts: the install is reported to analytics, the social platform and the tracker
    // before the open action and the session. The unsupported ad network leaves no line.
    EXPECT_THAT(calls.lines, ElementsAre("analytics install []", "publishInstall 4711", "install", "action open",
                                         "analytics sessionBegin"));
}

TEST_F(RivetfallServicesTest, AReturningPlayerIsReportedAsAnUpdateAndOpensTheSessionWithoutAnInstall)
{
    startAndLoad();
    Rivetfall::destroyInstance();
    calls.lines.clear();

    startAndLoad();
    // A single tracker update takes the place of the three install reports; the open action and
    // the session follow as for a new player.
    EXPECT_THAT(calls.lines, ElementsAre("update", "action open", "analytics sessionBegin"));
}

TEST_F(RivetfallServicesTest, TheAdSessionStartsOnlyWhenTheNetworkIsSupportedAndTheSettingsNameTheApplication)
{
    const struct {
        bool supported;
        bool withId;
        bool started;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        adNetwork(c.supported);
        // The secret is present in both settings, so it is the missing application id alone that
        // prevents the session.
        properties.gameSettings = c.withId ? platform::runtime::Value::map({{"chartBoostAppId", "a1b2"},
                                                                             {"chartBoostAppSecret", "c3d4"}})
                                           : platform::runtime::Value::map({{"chartBoostAppSecret", "c3d4"}});
        calls.lines.clear();
        startAndLoad();
        // Searched for rather than compared with the whole record: the first round has a new
        // player and the later ones find its save, so the other lines differ between rounds.
        const bool started =
            std::find(calls.lines.begin(), calls.lines.end(), "ad session a1b2 c3d4") != calls.lines.end();
        EXPECT_EQ(started, c.started) << c.supported << c.withId;
        // Catches a second session, or one started with other values, which the search above would
        // miss.
        EXPECT_EQ(std::count_if(calls.lines.begin(), calls.lines.end(),
                                [](const std::string& l) { return l.starts_with("ad session"); }),
                  c.started ? 1 : 0);
        // The next round needs a new instance, so that its start reads the changed settings and
        // network.
        Rivetfall::destroyInstance();
    }
}

} // namespace
} // namespace rivetfall::testing
