#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CoreEngine.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallConsole.hpp"
#include "app/RivetfallTindrel.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/UncaughtErrors.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/data/transforms/DataTransformer.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using tindrel::analytics::AnalyticsManager;

namespace {

class RecordingLogger : public tindrel::analytics::IAnalyticLogger {
public:
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        records.push_back(event->eventData());
    }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& events) override
    {
        for (const auto& e : events)
            logEvent(e);
    }
    std::vector<Value> records;
};

/// Throws from its update on the given tick and counts every tick it sees.
class Thrower : public tindrel::core::IUpdateable {
public:
    explicit Thrower(std::vector<int> throwOn) : _throwOn(std::move(throwOn)) {}
    void update(double) override
    {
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
    Stopper(platform::runtime::Application& app, int limit) : _app(app), _limit(limit) {}
    void update(double) override
    {
        if (++_ticks >= _limit)
            _app.exit(0);
    }

private:
    platform::runtime::Application& _app;
    int _limit;
    int _ticks = 0;
};

class RivetfallStartUpTest : public testing::Test {
protected:
    RivetfallStartUpTest()
    {
        storage = std::filesystem::temp_directory_path() / "rivetfall-startup-test";
        std::filesystem::remove_all(storage);
        platform::runtime::ApplicationOptions options;
        options.headless = true;
        options.fixedStep = true;
        options.storageDirectory = storage.string();
        application = std::make_unique<platform::runtime::Application>(options);
        properties = std::make_unique<tindrel::TindrelProperties>(true, &application->nativeStage());
        app::RivetfallAndroid::fillProperties(*properties);
        AnalyticsManager::instance().addLogger(logger);
        tindrel::utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~RivetfallStartUpTest() override
    {
        engine.reset();
        AnalyticsManager::dispose();
        tindrel::utils::Debugger::setSink(nullptr);
        tindrel::utils::Debugger::enabled = false;
        properties.reset();
        application.reset();
        std::filesystem::remove_all(storage);
    }
    void start()
    {
        engine = std::make_unique<app::RivetfallTindrel>(
            *properties, platformProperties,
            [](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
                return std::make_shared<app::AndroidEngine>(clock, timers, "/nonexistent-content");
            },
            *application);
        tindrel::utils::Debugger::enabled = true;
        engine->displayFramework().initializeRoot();
        ASSERT_NE(engine->root(), nullptr);
        loop = engine->root()->gameLoop();
        ASSERT_NE(loop, nullptr);
    }

    std::filesystem::path storage;
    std::unique_ptr<platform::runtime::Application> application;
    std::unique_ptr<tindrel::TindrelProperties> properties;
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties("install-7");
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<app::RivetfallTindrel> engine;
    tindrel::core::GameLoop* loop = nullptr;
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
}

TEST_F(RivetfallStartUpTest, TheCachedEventRulesMoveBotbucksOnlyInGameOverAndMatchEnd)
{
    const auto rules = app::RivetfallAndroid::eventKeyMappings();
    for (const std::string event : {"gameOver", "matchEnd", "missionEnd"}) {
        SCOPED_TRACE(event);
        const Value record = Value::map({{"event", event}, {"botbucks", 5}});
        for (const auto& rule : rules)
            rule->performTransform(record);
        const bool moved = event != "missionEnd";
        EXPECT_EQ(record.has("botBucks"), moved);
        EXPECT_EQ(record.has("botbucks"), !moved);
    }
}

TEST_F(RivetfallStartUpTest, StartUpRunsTheRootsInitAndLogsAMissingLoadingScreen)
{
    start();
    EXPECT_EQ(tindrel::Engine::gameLoop(), loop);
    EXPECT_EQ(tindrel::Engine::properties(), properties.get());
    EXPECT_EQ(tindrel::Engine::platformProperties(), &platformProperties);
    EXPECT_TRUE(engine->displayFramework().isStarted());
    EXPECT_EQ(engine->root()->numChildren(), 7);
    EXPECT_THAT(lines, testing::Contains("[ERROR][AndroidEngine] Error loading loadingScreen data"));
    EXPECT_FALSE(static_cast<app::CoreEngine*>(engine->root())->loadingScreenLoaded());
}

TEST_F(RivetfallStartUpTest, AnErrorInAnUpdateableSendsOneUncaughtErrorEventAndTicksGoOn)
{
    start();
    Thrower thrower({3});
    Stopper stopper(*application, 10);
    loop->addUpdateable(thrower);
    loop->addUpdateable(stopper);

    EXPECT_EQ(application->run(), 0);
    loop->removeUpdateable(thrower);
    loop->removeUpdateable(stopper);

    ASSERT_EQ(logger->records.size(), 1u);
    const Value& record = logger->records[0];
    EXPECT_EQ(record.get("event").asString(), "error");
    EXPECT_EQ(record.get("source").asString(), "Uncaught");
    EXPECT_EQ(record.get("subsource").asString(), "");
    EXPECT_EQ(record.get("type").asString(), "std::runtime_error");
    EXPECT_EQ(record.get("subtype").asString(), "runtime_error");
    EXPECT_EQ(record.get("reason").asString(), "boom <b>3</b>");
    EXPECT_EQ(record.get("trace").asString(), "std::runtime_error :: runtime_error :: boom <b>3</b>");
    EXPECT_EQ(record.get("function").asString(), "");
    EXPECT_EQ(record.get("url").asString(), "");
    // The stopper after the thrower missed tick 3 only; the thrower saw every tick.
    EXPECT_EQ(thrower.ticks, 11);
    EXPECT_TRUE(loop->isActive());
    EXPECT_EQ(engine->errorOverlay(), nullptr);
}

TEST_F(RivetfallStartUpTest, WithExtendedErrorsTheConsoleShowsTheTraceAndTheLoopStopsAndASecondErrorAppends)
{
    properties->extendedErrorsEnabled = true;
    start();
    Thrower thrower({2});
    loop->addUpdateable(thrower);
    for (int i = 0; i < 5; ++i)
        platform::runtime::UncaughtErrors::guard([&] { loop->tick(); });
    EXPECT_EQ(thrower.ticks, 2);
    EXPECT_FALSE(loop->isActive());
    EXPECT_FALSE(engine->displayFramework().isStarted());

    auto* console = engine->errorOverlay();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->parent(), &engine->displayFramework().nativeOverlay());
    EXPECT_EQ(console->textField().text(),
              "Rivetfall - 1.0.392 - user: install-7\n" + std::string(82, '#') +
                  "\n\n\nstd::runtime_error :: runtime_error :: boom <b>2</b>");

    platform::runtime::UncaughtErrors::guard([] { throw std::logic_error("again"); });
    EXPECT_EQ(engine->errorOverlay(), console);
    EXPECT_THAT(console->textField().text(), testing::EndsWith("</b>\nstd::logic_error :: logic_error :: again"));
    EXPECT_EQ(logger->records.size(), 2u);
    loop->removeUpdateable(thrower);
}

TEST_F(RivetfallStartUpTest, TheLayoutIsDoneAgainOnce100MsAfterTheRootStarted)
{
    start();
    int resizes = 0;
    auto listener = platform::display::EventListener::keyed(this, "resize", [&](platform::display::Event&) { ++resizes; });
    tindrel::events::GlobalEventBus::addEventListener(platform::display::Event::RESIZE, listener);
    Stopper stopper(*application, 15);
    loop->addUpdateable(stopper);
    EXPECT_EQ(application->run(), 0);
    loop->removeUpdateable(stopper);
    EXPECT_EQ(resizes, 1);
    tindrel::events::GlobalEventBus::removeEventListener(platform::display::Event::RESIZE, listener);
}

TEST_F(RivetfallStartUpTest, InDebugModeUncaughtErrorsTakeTheirDefaultCourse)
{
    properties->debugMode = true;
    start();
    EXPECT_FALSE(platform::runtime::UncaughtErrors::hasHandler());
    EXPECT_THROW(platform::runtime::UncaughtErrors::guard([] { throw std::runtime_error("debug"); }),
                 std::runtime_error);
    EXPECT_TRUE(logger->records.empty());
}

TEST_F(RivetfallStartUpTest, ReloadingTheApplicationCallsOnlyTheGivenFunction)
{
    start();
    int calls = 0;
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
    const auto viewPort = *properties->viewPort();

    application->nativeStage().resize(0, 600);
    EXPECT_EQ(resizes, 0);
    EXPECT_EQ(*properties->viewPort(), viewPort);

    application->nativeStage().resize(1920, 1080);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(engine->displayFramework().viewPort(), *properties->viewPort());
    tindrel::events::GlobalEventBus::removeEventListener(platform::display::Event::RESIZE, listener);
}

} // namespace
