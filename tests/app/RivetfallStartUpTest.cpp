/*
 * Runs the game's start-up headless: the records are filled, the engine is constructed, the
 * framework makes the root, and ticks follow. A typical test adjusts the records, calls construct
 * or start, drives the engine with ticks, queued clicks or bus events, and then looks at the
 * display tree, the recorded analytics and the captured debug lines. The event bus, analytics,
 * layout records and debugger are shared by the whole process, so the fixture hooks into them when
 * it is built and clears up when it goes. Tests that register local updateables or bus listeners
 * take them out themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CoreEngine.hpp"
#include "support/StartUpDriving.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallConsole.hpp"
#include "app/RivetfallPictures.hpp"
#include "app/RivetfallTindrel.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeBitmap.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/UncaughtErrors.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/core/VersionBasedCacher.hpp"
#include "tindrel/data/transforms/DataTransformer.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using tindrel::analytics::AnalyticsManager;

namespace {

using RecordingLogger = testing_support::RecordingAnalyticsLogger;

/// Throws from its update on the given tick and counts every tick it sees.
class Thrower : public tindrel::core::IUpdateable {
public:
    explicit Thrower(std::vector<int> throwOn) : _throwOn(std::move(throwOn)) {}
    void update(double) override
    {
        // Counted before the check, so the first update is tick 1 and a tick that throws is
        // counted too: with {2}, ticks stands at 2 once the error is out.
        ++ticks;
        for (int t : _throwOn)
            if (t == ticks)
                throw std::runtime_error("boom <b>" + std::to_string(ticks) + "</b>");
    }
    int ticks = 0;

private:
    std::vector<int> _throwOn;
};

/// Ends the run after that many ticks.
class Stopper : public tindrel::core::IUpdateable {
public:
    // Keeps a reference to the application, which must outlive it. The run gets status 0 from
    // here, which lets a test tell this ending from one with another status.
    Stopper(platform::runtime::Application& app, int limit) : _app(app), _limit(limit) {}
    void update(double) override
    {
        // Uses >= so that any update after the limit asks for the exit again. Updates that this
        // object misses are not counted towards the limit.
        if (++_ticks >= _limit)
            _app.exit(0);
    }

private:
    platform::runtime::Application& _app;
    int _limit;
    int _ticks = 0;
};

/// A loading screen's layout file that the root reads.
const char* const LOADING_SCREEN_LAYOUT =
    R"({"loadingScreen": {"layout": {"id": "loadingScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"}}})";

// Builds the application and the records for each test but leaves the engine to construct or
// start, so that a test can still change the records before the engine reads them.
class RivetfallStartUpTest : public testing::Test {
protected:
    // The order matters: the folder must be known before the application's options are filled, and
    // the records take the address of the application's native stage.
    RivetfallStartUpTest()
    {
        // One folder per test and process: the tests of this suite run side by side.
        storage = std::filesystem::temp_directory_path() /
                  ("rivetfall-startup-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same test name and process id may have left, so
        // that no old layout or cache file is picked up.
        std::filesystem::remove_all(storage);
        platform::runtime::ApplicationOptions options;
        options.headless = true;
        options.fixedStep = true;
        options.storageDirectory = storage.string();
        application = std::make_unique<platform::runtime::Application>(options);
        properties = std::make_unique<tindrel::TindrelProperties>(true, &application->nativeStage());
        app::RivetfallAndroid::fillProperties(*properties);
        AnalyticsManager::instance().addLogger(logger);
        // The sink captures this fixture, so the destructor has to take it out again before the
        // lines vector is gone.
        tindrel::utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~RivetfallStartUpTest() override
    {
        // The engine goes first because it was built on references to the records and the
        // application, which are reset further down.
        engine.reset();
        // The layout records and the preloaded loading screen go, as they were before the test.
        auto& layouts = tindrel::core::LayoutManager::instance();
        // Unloading is asked for only when the layout is there, since many tests run without a
        // readable loading screen.
        if (layouts.isLayoutPreloaded("loadingScreen"))
            layouts.unloadLayout("loadingScreen", false, false);
        auto& store = tindrel::data::StaticDataManager::instance();
        const auto type = tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>();
        // Repeats until no record is left under this id, so a layout that was stored more than
        // once does not reach the next test in this process.
        while (store.hasStaticData(type, "loadingScreen"))
            store.removeStaticData(type, store.getStaticData(type, "loadingScreen"));
        // The logger was added to the shared manager, so the manager is disposed of to keep this
        // test's recorder out of later tests.
        AnalyticsManager::dispose();
        tindrel::utils::Debugger::setSink(nullptr);
        tindrel::utils::Debugger::enabled = false;
        // The records go before the application because they hold the address of its native stage.
        // The folder is deleted last, once the application that was given it is gone.
        properties.reset();
        application.reset();
        std::filesystem::remove_all(storage);
    }
    /// Starts the engine up to the moment the framework is to make the root.
    void construct(const std::string& content = "/nonexistent-content")
    {
        // The factory copies the content path because it runs later, when initializeRoot makes the
        // root and construct's own parameter is already gone. The default path does not exist, so
        // a test that passes nothing starts with a missing loading screen.
        engine = std::make_unique<app::RivetfallTindrel>(
            *properties, platformProperties,
            [content](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
                return std::make_shared<app::AndroidEngine>(clock, timers, content);
            },
            *application);
        // Switched on before the root is made, so the errors logged while it loads its layout end
        // up in lines.
        tindrel::utils::Debugger::enabled = true;
    }
    /// A content folder holding only the loading screen's layout file.
    std::string contentWithLoadingScreen()
    {
        const auto content = storage / "content";
        std::filesystem::create_directories(content / "layouts/screen");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the engine reads it. The same holds for the other layout files written in this
        // suite.
        std::ofstream(content / "layouts/screen/loadingScreen.json") << LOADING_SCREEN_LAYOUT;
        return content.string();
    }
    // Goes through construct and then makes the root, as the framework would. A failed ASSERT in
    // here leaves this helper only, not the test that called it, so the test would carry on with a
    // null loop.
    void start(const std::string& content = "/nonexistent-content")
    {
        construct(content);
        engine->displayFramework().initializeRoot();
        ASSERT_NE(engine->root(), nullptr);
        loop = engine->root()->gameLoop();
        ASSERT_NE(loop, nullptr);
    }

    std::filesystem::path storage;
    std::unique_ptr<platform::runtime::Application> application;
    std::unique_ptr<tindrel::TindrelProperties> properties;
    // The engine keeps the address of this record, so it has to live as long as the engine. The id
    // given here turns up again in the error console's first line and as the feedback service's
    // user id.
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties("install-7");
    // Shared with the analytics manager, so the events it records can still be read here.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<app::RivetfallTindrel> engine;
    // Not owned: it belongs to the engine's root and is set by start. It must not be used after
    // engine.reset() until start has run again.
    tindrel::core::GameLoop* loop = nullptr;
    // Debug lines in the order they were written, each with its level and class in brackets in
    // front, such as [ERROR][AndroidEngine].
    std::vector<std::string> lines;
};

TEST_F(RivetfallStartUpTest, TheEntryClassFillsTheRecordsWithTheGamesValues)
{
    const auto& p = *properties;
    EXPECT_FALSE(p.stretchToFit());
    EXPECT_FALSE(p.handleLostContext);
    EXPECT_TRUE(p.reloadTexturesAfterContextLost);
    EXPECT_FALSE(p.extendedErrorsEnabled);
    EXPECT_EQ(p.bgColor, 0x000000u);
    EXPECT_EQ(p.stageWidth(), 1280);
    EXPECT_EQ(p.stageHeight(), 800);
    EXPECT_TRUE(p.multitouchEnabled);
    EXPECT_EQ(p.contextProfile, "baseline");
    EXPECT_TRUE(p.encryptedDataFilesCompressed);
    EXPECT_FALSE(p.disableATFTextures);
    EXPECT_TRUE(p.pauseWhenSentToBackground);
    EXPECT_FALSE(p.debugMode);
    EXPECT_EQ(p.debugVerbosity, 2);
    EXPECT_EQ(p.objectConstructorClass, "CustomObjectConstructorAndroid");
    ASSERT_TRUE(p.backgroundImageClass);
    ASSERT_TRUE(p.reloadingContextImageClass);
    // The record holds a function that makes the picture, not the picture itself, so it is called
    // here to check the size.
    const auto splash = p.backgroundImageClass();
    EXPECT_EQ(splash->width(), 1280);
    EXPECT_EQ(splash->height(), 800);
    EXPECT_EQ(p.tallyraAppId, "air.com.quorvane.Rivetfall");
    EXPECT_EQ(p.assetPlatformPath, "shared");
    // Keys and secrets are never in code: they come from the settings file.
    EXPECT_EQ(p.tallyraAppSecret, "");
    EXPECT_EQ(p.encryptedDataFileKey, std::nullopt);

    EXPECT_EQ(platformProperties.platformName, "android");
    EXPECT_EQ(platformProperties.platformUserId, "install-7");
    EXPECT_EQ(platformProperties.clientVersion, "1.0.392");
    EXPECT_DOUBLE_EQ(platformProperties.platformCut, 0.3);
    EXPECT_EQ(platformProperties.socialPlatformName, "facebook");
    EXPECT_EQ(platformProperties.socialPlatformAppNameSpace, "rivetfall");

    // Given the storage folder, the asset cache's updater compares versions.
    EXPECT_EQ(p.assetCacher, nullptr);
    // A second call on the same record: without a folder the first one, made by the fixture, left
    // the cacher null; with a folder it sets one that works in the subfolder "cache".
    app::RivetfallAndroid::fillProperties(*properties, storage.string());
    const auto cacher = std::dynamic_pointer_cast<tindrel::core::VersionBasedCacher>(p.assetCacher);
    ASSERT_NE(cacher, nullptr);
    EXPECT_EQ(cacher->storageFolder(), storage / "cache");

    // A desktop record keeps its device class, and the game's cache and menu choices all the same.
    tindrel::TindrelProperties desktop(false, &application->nativeStage());
    // The device class was fixed by the constructor's false, and filling the record must leave it
    // alone.
    app::RivetfallAndroid::fillProperties(desktop);
    EXPECT_FALSE(desktop.isMobile);
    EXPECT_TRUE(desktop.assetCacheInStorage);
    EXPECT_FALSE(desktop.useCustomContextMenu);
    EXPECT_TRUE(desktop.multitouchEnabled);
    EXPECT_FALSE(desktop.handleLostContext);
}

TEST_F(RivetfallStartUpTest, TheCachedEventRulesMoveBotbucksOnlyInGameOverAndMatchEnd)
{
    const auto rules = app::RivetfallAndroid::eventKeyMappings();
    for (const std::string event : {"gameOver", "matchEnd", "missionEnd"}) {
        SCOPED_TRACE(event);
        const Value record = Value::map({{"event", event}, {"botbucks", 5}});
        // Every rule is run on every event, so each rule has to decide for itself whether the
        // event concerns it. The handle is const, yet the rules change the keys of the record
        // behind it.
        for (const auto& rule : rules)
            rule->performTransform(record);
        // A moved amount must also be gone from its old key: gameOver ends with botBucks alone,
        // missionEnd with botbucks alone.
        const bool moved = event != "missionEnd";
        EXPECT_EQ(record.has("botBucks"), moved);
        EXPECT_EQ(record.has("botbucks"), !moved);
    }
}

TEST_F(RivetfallStartUpTest, StartUpRunsTheRootsInitAndLogsAMissingLoadingScreen)
{
    // No content folder is given, so the loading screen cannot be read. The root, its loop and its
    // layers must come up all the same.
    start();
    EXPECT_EQ(tindrel::Engine::gameLoop(), loop);
    // Addresses are compared, not values: the engine works on the fixture's own records, which is
    // why later changes to them can still take effect.
    EXPECT_EQ(tindrel::Engine::properties(), properties.get());
    EXPECT_EQ(tindrel::Engine::platformProperties(), &platformProperties);
    EXPECT_TRUE(engine->displayFramework().isStarted());
    // The seven screen layers, then the splash.
    EXPECT_EQ(engine->root()->numChildren(), 8);
    EXPECT_THAT(lines, testing::Contains(
                           "[ERROR][AndroidEngine] Error loading loadingScreen data: layouts/screen/loadingScreen.json is missing"));
    EXPECT_FALSE(static_cast<app::CoreEngine*>(engine->root())->loadingScreenLoaded());
}

TEST_F(RivetfallStartUpTest, AnErrorInAnUpdateableSendsOneUncaughtErrorEventAndTicksGoOn)
{
    // A readable loading screen is needed here, because a missing one is itself reported as an
    // uncaught error and would add a second record.
    start(contentWithLoadingScreen());
    Thrower thrower({3});
    Stopper stopper(*application, 10);
    // The thrower is added first so that its error cuts the tick short before the stopper is
    // reached. Added the other way round, the stopper would miss nothing and the tick count below
    // would be 10.
    loop->addUpdateable(thrower);
    loop->addUpdateable(stopper);

    EXPECT_EQ(application->run(), 0);
    // Both objects live on this test's stack while the loop lives until the fixture goes, so they
    // are taken out before they are destroyed.
    loop->removeUpdateable(thrower);
    loop->removeUpdateable(stopper);

    ASSERT_EQ(logger->records.size(), 1u);
    const Value& record = logger->records[0];
    EXPECT_EQ(record.get("event").asString(), "error");
    EXPECT_EQ(record.get("source").asString(), "Uncaught");
    EXPECT_EQ(record.get("subsource").asString(), "");
    // The type is the full name and the subtype its last part. The trace joins type, subtype and
    // reason with " :: ", and the markup in the message is passed on unchanged.
    EXPECT_EQ(record.get("type").asString(), "std::runtime_error");
    EXPECT_EQ(record.get("subtype").asString(), "runtime_error");
    EXPECT_EQ(record.get("reason").asString(), "boom <b>3</b>");
    EXPECT_EQ(record.get("trace").asString(), "std::runtime_error :: runtime_error :: boom <b>3</b>");
    EXPECT_EQ(record.get("function").asString(), "");
    EXPECT_EQ(record.get("url").asString(), "");
    // The stopper after the thrower missed tick 3 only; the thrower saw every tick.
    EXPECT_EQ(thrower.ticks, 11);
    EXPECT_TRUE(loop->isActive());
    // The filled records leave extended errors off, so the error is sent to analytics without a
    // console being opened.
    EXPECT_EQ(engine->errorOverlay(), nullptr);
}

TEST_F(RivetfallStartUpTest, WithExtendedErrorsTheConsoleShowsTheTraceAndTheLoopStopsAndASecondErrorAppends)
{
    properties->extendedErrorsEnabled = true;
    start();
    Thrower thrower({2});
    loop->addUpdateable(thrower);
    // Ticks are made by hand, each under its own guard, which hands the error to the installed
    // handler instead of letting it leave the test. The second tick throws and stops the loop, so
    // ticks 3 to 5 no longer reach the thrower.
    for (int i = 0; i < 5; ++i)
        platform::runtime::UncaughtErrors::guard([&] { loop->tick(); });
    EXPECT_EQ(thrower.ticks, 2);
    EXPECT_FALSE(loop->isActive());
    EXPECT_FALSE(engine->displayFramework().isStarted());

    auto* console = engine->errorOverlay();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->parent(), &engine->displayFramework().nativeOverlay());
    // The first line joins the game's name, the client version and the user id; a row of 82 signs
    // and two empty lines set it apart from the trace.
    EXPECT_EQ(console->textField().text(),
              "Rivetfall - 1.0.392 - user: install-7\n" + std::string(82, '#') +
                  "\n\n\nstd::runtime_error :: runtime_error :: boom <b>2</b>");

    // An error from outside the loop takes the same path. It must reuse the open console and add
    // its trace on a new line, and it is still sent to analytics, which makes two records.
    platform::runtime::UncaughtErrors::guard([] { throw std::logic_error("again"); });
    EXPECT_EQ(engine->errorOverlay(), console);
    EXPECT_THAT(console->textField().text(), testing::EndsWith("</b>\nstd::logic_error :: logic_error :: again"));
    EXPECT_EQ(logger->records.size(), 2u);

    // The console follows the native stage's size.
    application->nativeStage().resize(1920, 1080);
    // The field stays 100 smaller than the stage in both directions: 1920 - 100 = 1820 and 1080 -
    // 100 = 980.
    EXPECT_EQ(console->textField().fieldWidth(), 1820);
    EXPECT_EQ(console->textField().fieldHeight(), 980);
    loop->removeUpdateable(thrower);
}

TEST_F(RivetfallStartUpTest, TheLayoutIsDoneAgainOnce100MsAfterTheRootStarted)
{
    start();
    int resizes = 0;
    // Registered after start, so resize events sent while the root was being made are not counted.
    auto listener = platform::display::EventListener::keyed(this, "resize", [&](platform::display::Event&) { ++resizes; });
    tindrel::events::GlobalEventBus::addEventListener(platform::display::Event::RESIZE, listener);
    Stopper stopper(*application, 15);
    loop->addUpdateable(stopper);
    EXPECT_EQ(application->run(), 0);
    loop->removeUpdateable(stopper);
    // Counting goes on for all 15 ticks, so a second layout within them would fail the test as
    // well.
    EXPECT_EQ(resizes, 1);
    // The bus outlives the test and the listener refers to a local counter, so it must be removed
    // before the counter goes.
    tindrel::events::GlobalEventBus::removeEventListener(platform::display::Event::RESIZE, listener);
}

TEST_F(RivetfallStartUpTest, InDebugModeUncaughtErrorsTakeTheirDefaultCourse)
{
    // Has to be set before start, because start-up is where the engine decides whether to install
    // its handler for uncaught errors.
    properties->debugMode = true;
    start();
    EXPECT_FALSE(platform::runtime::UncaughtErrors::hasHandler());
    // With no handler installed, guard lets the error through to its caller, and nothing is sent
    // to analytics.
    EXPECT_THROW(platform::runtime::UncaughtErrors::guard([] { throw std::runtime_error("debug"); }),
                 std::runtime_error);
    EXPECT_TRUE(logger->records.empty());
}

TEST_F(RivetfallStartUpTest, ReloadingTheApplicationCallsOnlyTheGivenFunction)
{
    start();
    int calls = 0;
    // Set after start and still used, so the function is looked up in the record at the moment of
    // the reload. The application itself must not be asked to exit.
    properties->reloadApplicationFunction = [&] { ++calls; };
    tindrel::Tindrel::reloadApplication();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(application->exiting());
}

TEST_F(RivetfallStartUpTest, AResizeWithANativeStageOfZeroWidthChangesNothing)
{
    start();
    int resizes = 0;
    auto listener = platform::display::EventListener::keyed(this, "resize", [&](platform::display::Event&) { ++resizes; });
    tindrel::events::GlobalEventBus::addEventListener(platform::display::Event::RESIZE, listener);
    // A copy, not the pointer: comparing the record's viewport with itself later would prove
    // nothing.
    const auto viewPort = *properties->viewPort();

    application->nativeStage().resize(0, 600);
    EXPECT_EQ(resizes, 0);
    EXPECT_EQ(*properties->viewPort(), viewPort);

    // A usable size after the zero one shows that the listener works and that the engine recovers.
    // The event comes once, and the framework and the record agree on the new viewport.
    application->nativeStage().resize(1920, 1080);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(engine->displayFramework().viewPort(), *properties->viewPort());
    tindrel::events::GlobalEventBus::removeEventListener(platform::display::Event::RESIZE, listener);
}

TEST_F(RivetfallStartUpTest, TheSplashCoversTheViewportUntilTheRootShowsItCentredAndTheGameDropsIt)
{
    const auto content = storage / "content";
    std::filesystem::create_directories(content / "layouts/screen");
    std::ofstream(content / "layouts/screen/loadingScreen.json") << LOADING_SCREEN_LAYOUT;
    // A small picture in place of the game's own 1280 by 800 one, so that stretching to the
    // viewport and centring can be told apart. It must be set before construct, which already
    // shows it.
    properties->backgroundImageClass = [] { return std::make_shared<platform::display::NativeBitmapData>(200, 100); };

    // Stops short of making the root, since the first splash is on the native overlay only until
    // then.
    construct(content.string());
    auto* bitmap = engine->splash();
    ASSERT_NE(bitmap, nullptr);
    const auto& overlay = engine->displayFramework().nativeOverlay();
    EXPECT_EQ(bitmap->parent(), &overlay);
    // Sized to the viewport, which the native stage's size gives.
    const auto viewPort = *properties->viewPort();
    EXPECT_DOUBLE_EQ(bitmap->width(), viewPort.width);
    EXPECT_DOUBLE_EQ(bitmap->height(), viewPort.height);
    // Holds on to the pixel data, because the bitmap leaves the overlay when the root is made and
    // must not be looked at afterwards.
    const auto pixels = bitmap->bitmapData();

    engine->displayFramework().initializeRoot();
    EXPECT_EQ(engine->splash(), nullptr);
    EXPECT_EQ(overlay.numChildren(), 0);
    EXPECT_TRUE(pixels->disposed());
    auto& root = *static_cast<app::CoreEngine*>(engine->root());
    ASSERT_NE(root.splash(), nullptr);
    // The last child is drawn on top, so the splash covers the seven layers beneath it.
    EXPECT_EQ(root.getChildAt(root.numChildren() - 1).get(), root.splash());
    EXPECT_EQ(root.splash()->width(), 200);
    // Centred on the 1280 by 800 stage: (1280 - 200) / 2 = 540 across and (800 - 100) / 2 = 350
    // down.
    EXPECT_EQ(root.splash()->x(), 540);
    EXPECT_EQ(root.splash()->y(), 350);
    EXPECT_TRUE(root.loadingScreenLoaded());

    // Stands in for the game reporting that it is ready. The root then drops its splash, which
    // leaves the seven layers.
    tindrel::events::GlobalEventBus::dispatchEventWith(rivetfall::events::RivetfallEvents::RIVETFALL_INITIALIZED);
    EXPECT_TRUE(root.handedOver());
    EXPECT_EQ(root.splash(), nullptr);
    EXPECT_EQ(root.numChildren(), 7);
}

TEST_F(RivetfallStartUpTest, AnUnreadableLoadingScreenIsLoggedAsMissingAndTheGameIsNotAwaited)
{
    const auto content = storage / "content";
    std::filesystem::create_directories(content / "layouts/screen");
    // The file is there but breaks off inside an array, so reading it fails in the parser and not
    // in the search for the file.
    std::ofstream(content / "layouts/screen/loadingScreen.json") << "{\"loadingScreen\": [";
    start(content.string());
    auto& root = *static_cast<app::CoreEngine*>(engine->root());
    EXPECT_FALSE(root.loadingScreenLoaded());
    // The log line begins as it does for a missing file, but the cause after the colon now comes
    // from the parser.
    EXPECT_THAT(lines, testing::Contains(testing::StartsWith(
                           "[ERROR][AndroidEngine] Error loading loadingScreen data: The data file [")));
    // After a failed load the same event must not hand over to the game, and the splash stays up.
    tindrel::events::GlobalEventBus::dispatchEventWith(rivetfall::events::RivetfallEvents::RIVETFALL_INITIALIZED);
    EXPECT_FALSE(root.handedOver());
    EXPECT_NE(root.splash(), nullptr);
}


/// The dialog of the native overlay, when one is shown.
tindrel::ui::native::NativeChoiceDialog* shownDialog(const platform::display::NativeOverlay& overlay)
{
    // Returns the first match. The overlay can hold other children, such as the error console,
    // which the cast turns into null. The overlay keeps ownership, so the pointer is good only
    // while the dialog is shown.
    for (int i = 0; i < overlay.numChildren(); ++i)
        if (auto* dialog = dynamic_cast<tindrel::ui::native::NativeChoiceDialog*>(overlay.getChildAt(i).get()))
            return dialog;
    return nullptr;
}

TEST_F(RivetfallStartUpTest, AMissingLoadingScreenIsShownOverTheSplashReportedAsUncaughtAndRetriedOnATap)
{
    const auto content = storage / "content";
    std::filesystem::create_directories(content / "layouts/screen");
    start(content.string());
    auto& root = *static_cast<app::CoreEngine*>(engine->root());
    const auto& overlay = engine->displayFramework().nativeOverlay();
    auto* dialog = shownDialog(overlay);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Rivetfall could not load");
    // The dialog puts the cause on a second line, where the log puts it after a colon.
    EXPECT_EQ(dialog->message(), "Error loading loadingScreen data\nlayouts/screen/loadingScreen.json is missing");

    // The file is put back, and the player taps Retry.
    std::ofstream(content / "layouts/screen/loadingScreen.json") << LOADING_SCREEN_LAYOUT;
    const auto retry = dialog->buttonBounds(0);
    // Aims at the middle of the button. The click is only queued and takes effect when the
    // application runs, by which time the file must be back.
    testing_support::queueClick(retry.x + retry.width / 2, retry.y + retry.height / 2);
    Stopper stopper(*application, 3);
    loop->addUpdateable(stopper);
    EXPECT_EQ(application->run(), 0);
    loop->removeUpdateable(stopper);

    EXPECT_EQ(shownDialog(overlay), nullptr);
    EXPECT_TRUE(root.loadingScreenLoaded());
    // Looks for the reason without its second line. The first failure is reported once, and the
    // retry that succeeds must add no report.
    const auto uncaught = std::count_if(logger->records.begin(), logger->records.end(), [](const Value& r) {
        return r.get("source").toString() == "Uncaught" && r.get("reason").toString() == "Error loading loadingScreen data";
    });
    EXPECT_EQ(uncaught, 1);
}

TEST_F(RivetfallStartUpTest, ATapOnExitEndsTheRunWithAFailureStatus)
{
    // This folder is never created, so the loading screen is missing and the dialog comes up.
    start((storage / "content").string());
    auto* dialog = shownDialog(engine->displayFramework().nativeOverlay());
    ASSERT_NE(dialog, nullptr);
    const auto exit = dialog->buttonBounds(1);
    testing_support::queueClick(exit.x + exit.width / 2, exit.y + exit.height / 2);
    // A way out if the tap does nothing: the stopper would end the run with 0, so a status of 1
    // can come only from the Exit button.
    Stopper stopper(*application, 30);
    loop->addUpdateable(stopper);
    EXPECT_EQ(application->run(), 1);
    loop->removeUpdateable(stopper);
}

TEST_F(RivetfallStartUpTest, WithoutASplashTheRootGetsNoBackground)
{
    // Clears the function set by the fixture, so neither the overlay nor the root gets a picture
    // and the root has its seven layers alone.
    properties->backgroundImageClass = nullptr;
    start();
    EXPECT_EQ(static_cast<app::CoreEngine*>(engine->root())->splash(), nullptr);
    EXPECT_EQ(engine->root()->numChildren(), 7);
}

TEST_F(RivetfallStartUpTest, TheSocialPlatformIsTheOneThatAnswersAtOnceWhateverTheRecordNames)
{
    for (const char* name : {"facebook", "unknownPlatform"}) {
        SCOPED_TRACE(name);
        platformProperties.socialPlatformName = name;
        start();
        const auto platform = tindrel::Engine::socialPlatform();
        ASSERT_NE(std::dynamic_pointer_cast<tindrel::social::NoPlatform>(platform), nullptr);
        EXPECT_TRUE(platform->isSupported());
        // The old engine must be gone before the next round: the assignment in construct builds
        // the new one first and destroys the old one after, so both would exist for a while.
        engine.reset();
    }
    EXPECT_EQ(tindrel::Engine::socialPlatform(), nullptr);
}

TEST_F(RivetfallStartUpTest, TheFeedbackServiceKnowsThePlayerAndHearsOfTheBackgroundAroundTheEngine)
{
    start();
    auto* feedback = tindrel::support::ApptentiveManager::instance();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->userId(), "install-7");
    // The service is not supported here, yet it must still follow the changes between background
    // and foreground checked below.
    EXPECT_FALSE(feedback->isSupported());

    engine->root()->onAppDeactivate();
    EXPECT_FALSE(feedback->active());
    EXPECT_FALSE(loop->isActive());
    engine->root()->onAppActivate();
    EXPECT_TRUE(feedback->active());
    EXPECT_TRUE(loop->isActive());
}

TEST_F(RivetfallStartUpTest, WhileTexturesReloadTheLoadingPictureCoversTheStageAndOnlyItGoesAfterwards)
{
    // One round of the test: which picture functions are set, and the edge length that tells which
    // picture was shown.
    struct Case {
        const char* name;
        bool reloading;
        bool background;
        int size; // of the picture shown, 0: none
    };
    // The reloading picture wins when both are set (30, not 20), the splash steps in when it is
    // alone, and with neither the overlay gets nothing.
    for (const auto& c : {Case{"both", true, true, 30}, Case{"splash only", false, true, 20},
                          Case{"neither", false, false, 0}}) {
        SCOPED_TRACE(c.name);
        // Both are cleared in each round, since the fixture and the round before have set them.
        properties->reloadingContextImageClass = nullptr;
        properties->backgroundImageClass = nullptr;
        if (c.reloading)
            properties->reloadingContextImageClass = [] {
                return std::make_shared<platform::display::NativeBitmapData>(30, 30);
            };
        // The loading screen must be readable, or its failure dialog would sit on the overlay and
        // upset the child counts.
        start(contentWithLoadingScreen());
        // Set only after start, so no start-up splash is made and the function is first used when
        // the reload begins.
        if (c.background)
            properties->backgroundImageClass = [] {
                return std::make_shared<platform::display::NativeBitmapData>(20, 20);
            };
        auto& overlay = engine->displayFramework().nativeOverlay();
        const auto console = std::make_shared<app::RivetfallConsole>();
        // A child that has nothing to do with the reload, put there first to show that only the
        // picture is removed and that it lies above what was there.
        overlay.addChild(console);
        auto& root = *static_cast<app::CoreEngine*>(engine->root());

        tindrel::events::GlobalEventBus::dispatchEventWith(tindrel::events::Events::CONTEXT_RELOADING_STARTED);
        // The loop is stopped during the reload even when there is no picture to show.
        EXPECT_FALSE(loop->isActive());
        ASSERT_EQ(overlay.numChildren(), c.size ? 2 : 1);
        if (c.size) {
            EXPECT_EQ(overlay.getChildAt(1).get(), root.reloadingPicture());
            EXPECT_EQ(root.reloadingPicture()->width(), c.size);
        }

        tindrel::events::GlobalEventBus::dispatchEventWith(tindrel::events::Events::CONTEXT_RELOADING_FINISHED);
        EXPECT_TRUE(loop->isActive());
        EXPECT_EQ(root.reloadingPicture(), nullptr);
        ASSERT_EQ(overlay.numChildren(), 1);
        EXPECT_EQ(overlay.getChildAt(0), console);
        engine.reset();
    }
}

TEST_F(RivetfallStartUpTest, ACustomContextMenuHasOneEntryPerKeyOnlyWhenTheSettingsAskForIt)
{
    properties->customContextMenuItems = {{"About", "https://example.org/about"}, {"Version 1.0", ""}};
    start();
    // The items alone are not enough: the filled records have the custom menu switched off.
    EXPECT_TRUE(engine->contextMenu().empty());
    engine.reset();

    // The engine is started anew after the switch, because the menu is built at start-up.
    properties->useCustomContextMenu = true;
    start();
    EXPECT_THAT(engine->contextMenu(),
                testing::ElementsAre(std::pair<std::string, std::string>{"About", "https://example.org/about"},
                                     std::pair<std::string, std::string>{"Version 1.0", ""}));
}

} // namespace
