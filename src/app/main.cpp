// The rivetfall executable: fills the engine settings and the platform record, starts the
// engine through its start-up road with the game's root, and runs until the window closes or
// the given number of ticks has passed.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/BattleDecisions.hpp"
#include "app/BattleScreenOptions.hpp"
#include "app/CommandLine.hpp"
#include "app/ContentFolder.hpp"
#include "app/CoreEngine.hpp"
#include "app/FrameStats.hpp"
#include "app/InputScriptPlayer.hpp"
#include "app/LogFile.hpp"
#include "app/MissionStart.hpp"
#include "app/Monkey.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallTindrel.hpp"
#include "app/ScreenBot.hpp"
#include "app/ScreenDemo.hpp"
#include "app/SettingsFile.hpp"
#include "app/WindowIcon.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/sound/LazySoundBackend.hpp"
#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"
#include "platform/runtime/video/LazyVideoBackend.hpp"
#include "platform/runtime/video/VideoModule.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/LoadingScreen.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"
#include "tindrel/analytics/tallyra/TallyraLogger.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/LocalUUID.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using platform::display::Framework;
using tindrel::utils::Debugger;

/// Counts the game loop's ticks and ends the run after the last one.
class TickCounter : public tindrel::core::IUpdateable {
  public:
    TickCounter(platform::runtime::Application& app, std::optional<std::int64_t> limit) : _app(app), _limit(limit) {}
    void update(double millis) override
    {
        ++_ticks;
        _elapsed += millis;
        if (_limit && _ticks >= *_limit)
            _app.exit(0);
    }
    std::int64_t ticks() const { return _ticks; }
    double elapsed() const { return _elapsed; }

  private:
    platform::runtime::Application& _app;
    std::optional<std::int64_t> _limit;
    std::int64_t _ticks = 0;
    double _elapsed = 0;
};

/// Whether the start-up has loaded the game and shown its first screen: the player's save is
/// loaded and the loading screen has left the game layer.
bool firstScreenShown()
{
    using rivetfall::core::Rivetfall;
    if (!Rivetfall::exists() || !Rivetfall::instance().playerInfoLoaded())
        return false;
    const auto onGame =
        tindrel::core::ScreenManager::instance().getCurrentScreen(tindrel::core::ScreenManager::SCREEN_LAYER_GAME);
    return !std::dynamic_pointer_cast<rivetfall::ui::screen::LoadingScreen>(onGame);
}

/// The screens on show, for the frame statistics: the game layer's current screen and the
/// top-most layer's, by class ("GameScreen/SettingsScreen"; "-" for none).
std::string screensShown()
{
    using tindrel::core::ScreenManager;
    if (!ScreenManager::hasInstance())
        return "-/-";
    const auto name = [](const std::shared_ptr<tindrel::ui::screen::ScreenBase>& screen) -> std::string {
        if (!screen)
            return "-";
        std::string text = platform::runtime::Value(screen).toString(); // "[object GameScreen]"
        const auto space = text.rfind(' ');
        if (space != std::string::npos)
            text = text.substr(space + 1);
        if (!text.empty() && text.back() == ']')
            text.pop_back();
        return text.empty() ? "-" : text;
    };
    auto& screens = ScreenManager::instance();
    std::shared_ptr<tindrel::ui::screen::ScreenBase> top;
    for (const auto& layer : {ScreenManager::SCREEN_LAYER_SYSTEM, ScreenManager::SCREEN_LAYER_BLOCKER,
                              ScreenManager::SCREEN_LAYER_TUTORIAL, ScreenManager::SCREEN_LAYER_DIALOG,
                              ScreenManager::SCREEN_LAYER_MENU, ScreenManager::SCREEN_LAYER_HUD,
                              ScreenManager::SCREEN_LAYER_GAME})
        if ((top = screens.getCurrentScreen(layer)))
            break;
    return name(screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_GAME)) + "/" + name(top);
}

int run(const app::CommandLine& cl, const std::vector<std::string>& rawArgs)
{
    const std::string contentDirectory = cl.contentDir.empty()
                                             ? app::ContentFolder::find(app::ContentFolder::executableFolder()).string()
                                             : cl.contentDir;
    platform::runtime::ApplicationOptions options;
    options.headless = cl.headless;
    options.fixedStep = cl.fixedStep;
    options.storageDirectory = cl.dataDir;
    auto args = platform::runtime::Value::list();
    for (const auto& a : rawArgs)
        args.push(a);
    options.launchParameters = platform::runtime::Value::map({{"arguments", args}});

    platform::runtime::Application application(options);
    // --clock: the wall clock from the given start, moving with the game's clock.
    struct WallClockShutdown {
        bool set = false;
        ~WallClockShutdown()
        {
            if (set)
                platform::runtime::EpochClock::setSource({});
        }
    } wallClockShutdown;
    if (cl.clock) {
        const std::int64_t start = *cl.clock - application.clock().millis();
        platform::runtime::EpochClock::setSource([start, &application] { return start + application.clock().millis(); });
        wallClockShutdown.set = true;
    }
    std::optional<app::LogFile> logFile;
    if (cl.logFile)
        logFile.emplace(std::filesystem::path(application.storageDirectory()) / app::LogFile::FILE_NAME, cl.log);
    if (application.window())
        app::WindowIcon::apply(*application.window(), contentDirectory + "/" + app::WindowIcon::ICON_FILE);

    const app::SettingsFile settings =
        app::SettingsFile::read(cl.settingsFile.empty() ? contentDirectory + "/settings.json" : cl.settingsFile);
    // A desktop, where a pointer hovers and the wheel scrolls, unless the settings file or the
    // test flag asks for a mobile device's behaviour.
    tindrel::TindrelProperties properties(settings.mobile() || cl.mobile, &application.nativeStage(),
                                          application.launchParameters());
    app::RivetfallAndroid::fillProperties(properties, application.storageDirectory());
    settings.applyTo(properties);
    const std::string installId = tindrel::utils::LocalUUID::uuid(application.storageDirectory());
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties(installId);

    // Sound: the SDL2_mixer output, opened when the first sound is loaded (a run that plays
    // nothing opens no audio device and waits for none at exit), or a silent one where no audio
    // device opens. The handler keeps the settings record only as the log line's caller: the
    // output outlives the record.
    auto soundBackend = std::make_shared<platform::runtime::sound::LazySoundBackend>(
        [] { return std::make_unique<platform::runtime::sound::SdlMixerSoundBackend>(); },
        [caller = Debugger::callerOf(&properties)](const platform::runtime::Error& e) {
            Debugger::logWarning(caller, std::string("No sound: ") + e.what());
        });
    application.setSoundBackend(soundBackend);
    // Clips play on the game's clock, so a fixed-step run shows them at the game's pace; the
    // factory refers to the application, so it goes before the application does. The decoders'
    // module is opened when a clip first plays, not at start.
    tindrel::ui::widget::NativeVideoPlayer::setBackendFactory([&application] {
        return std::make_shared<platform::runtime::video::LazyVideoBackend>(
            [&application] { return platform::runtime::video::VideoModule::makeBackend(application.clock()); });
    });
    struct VideoShutdown {
        ~VideoShutdown() { tindrel::ui::widget::NativeVideoPlayer::setBackendFactory({}); }
    } videoShutdown;
    // Streamed sounds (the music) are read from their files in the content folder.
    auto audioSetup = tindrel::core::AudioManager::Setup::fromProperties(properties, soundBackend);
    if (audioSetup.assetBaseUrl.empty())
        audioSetup.assetBaseUrl = contentDirectory + "/";
    tindrel::core::AudioManager::createInstance(std::move(audioSetup));
    // The manager and its output go before SDL shuts down with the application.
    struct AudioShutdown {
        ~AudioShutdown() { tindrel::core::AudioManager::destroyInstance(); }
    } audioShutdown;

    // The engine's start-up: the records, the uncaught-error policy, the framework and, once
    // the framework has made it, the game's root with its services.
    app::RivetfallTindrel engine(
        properties, platformProperties,
        [contentDirectory](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
            return std::make_shared<app::AndroidEngine>(clock, timers, contentDirectory);
        },
        application);
    if (cl.log || cl.logFile)
        Debugger::enabled = true;

    // The analytics service with its offline cache; a build without the service's settings
    // runs without analytics rather than not at all, and opens no cache.
    if (properties.tallyraUrl.empty() || properties.tallyraAppId.empty() || properties.tallyraAppSecret.empty())
        Debugger::logError(&properties, tindrel::analytics::tallyra::TallyraLogger::CONFIGURATION_ERROR);
    else
        tindrel::analytics::AnalyticsManager::instance().addLogger(
            std::make_shared<tindrel::analytics::tallyra::TallyraLogger>(
                std::make_shared<tindrel::analytics::tallyra::AnalyticSQLCacher>(
                    app::RivetfallAndroid::eventKeyMappings(), 200,
                    tindrel::analytics::tallyra::AnalyticSQLCacher::DEFAULT_FILE_NAME,
                    application.storageDirectory())));
    struct AnalyticsShutdown {
        ~AnalyticsShutdown() { tindrel::analytics::AnalyticsManager::dispose(); }
    } analyticsShutdown;

    Debugger::log(&properties, "Content from " + contentDirectory);
    const auto& vp = *properties.viewPort();
    Debugger::log(&properties,
                  fmt::format("Viewport {} {} {} {}, content scale {} \"{}\", install {}", vp.x, vp.y, vp.width,
                              vp.height, properties.scaleFactor(), *properties.assetPlatformPath, installId));
    Debugger::log(&properties, properties.isMobile ? "Behaving as a mobile device: no hover, no mouse wheel"
                                                   : "Behaving as a desktop: hover on buttons, mouse-wheel scrolling");
    auto& framework = engine.displayFramework();
    if (framework.context())
        Debugger::log(&properties, fmt::format("Drawing with {} ({})", framework.context()->version(),
                                               framework.context()->rendererName()));

    // The framework has its context already, so the root is made now rather than on the first
    // frame: what follows adds to its loop, and a bad --screen-demo file fails the run here.
    framework.initializeRoot();
    if (cl.fixedStep)
        framework.setDrawEvery(static_cast<int>(std::min<std::int64_t>(cl.drawEvery, 1000)));
    auto* root = engine.root();
    if (!root || !root->gameLoop())
        throw platform::runtime::Error("The game's root did not start");
    auto& loop = *root->gameLoop();
    Debugger::log(&properties,
                  fmt::format("Object constructor \"{}\" with {} classes", properties.objectConstructorClass,
                              tindrel::Engine::objectConstructor().registeredClassTypes().size()));

    TickCounter counter(application, cl.ticks);
    loop.addUpdateable(counter);
    struct CounterShutdown {
        tindrel::core::GameLoop& loop;
        TickCounter& counter;
        ~CounterShutdown() { loop.removeUpdateable(counter); }
    } counterShutdown{loop, counter};

    // --screenshot-at: the stage as it stands at the end of each asked game-loop tick, drawn and
    // read back at once (the run may end with that very tick).
    struct ScreenshotTaker : tindrel::core::IUpdateable {
        std::vector<app::CommandLine::ScreenshotRequest> requests; // in the order asked
        std::vector<bool> taken;
        Framework& framework;
        const TickCounter& counter;
        ScreenshotTaker(std::vector<app::CommandLine::ScreenshotRequest> r, Framework& f, const TickCounter& c)
            : requests(std::move(r)), taken(requests.size(), false), framework(f), counter(c)
        {
        }
        void update(double) override
        {
            bool drawn = false;
            for (std::size_t i = 0; i < requests.size(); ++i) {
                if (taken[i] || counter.ticks() < requests[i].tick)
                    continue;
                taken[i] = true;
                if (!drawn)
                    framework.drawFrame();
                drawn = true;
                platform::display::Screenshot::writePng(*framework.context(), requests[i].file);
                Debugger::log(this, "Screenshot written to " + requests[i].file);
            }
        }
    };
    std::unique_ptr<ScreenshotTaker> screenshotTaker;
    if (!cl.screenshots.empty() && !framework.context())
        std::fprintf(stderr, "rivetfall: --screenshot-at needs a window; a headless run draws nothing\n");
    else if (!cl.screenshots.empty()) {
        screenshotTaker = std::make_unique<ScreenshotTaker>(cl.screenshots, framework, counter);
        loop.addUpdateable(*screenshotTaker);
    }
    struct ScreenshotShutdown {
        tindrel::core::GameLoop& loop;
        std::unique_ptr<ScreenshotTaker>& taker;
        ~ScreenshotShutdown()
        {
            if (taker)
                loop.removeUpdateable(*taker);
        }
    } screenshotShutdown{loop, screenshotTaker};

    // --input: the script is read before the loop runs, so a bad one fails the run at once.
    std::unique_ptr<app::InputScriptPlayer> inputPlayer;
    if (cl.inputScript) {
        inputPlayer = std::make_unique<app::InputScriptPlayer>(app::InputScript::read(*cl.inputScript), framework,
                                                               application, [&counter] { return counter.ticks(); });
        loop.addUpdateable(*inputPlayer);
    }
    struct InputShutdown {
        tindrel::core::GameLoop& loop;
        std::unique_ptr<app::InputScriptPlayer>& player;
        ~InputShutdown()
        {
            if (player)
                loop.removeUpdateable(*player);
        }
    } inputShutdown{loop, inputPlayer};

    // --screen-demo: once the start-up has loaded the game and shown its first screen, one
    // screen pushed on the root's layers; a run with a tick limit or without a window pops it
    // again, a run in a window for a person keeps it until the window is closed.
    std::shared_ptr<app::ScreenDemo> screenDemo;
    // An input script plays with the screen, so it stays for the script.
    const int demoHold = (cl.headless || cl.ticks) && !cl.inputScript ? app::ScreenDemo::DEFAULT_HOLD_TICKS
                                                                      : app::ScreenDemo::HOLD_UNTIL_CLOSED;
    if (cl.screenDemo)
        screenDemo = app::ScreenDemo::runWhenReady(loop, *cl.screenDemo, firstScreenShown, demoHold);

    // --no-tutorial: the tutorial manager reads its switch from the tweakables at every use.
    if (cl.noTutorial)
        rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value(false));

    // --seed and the log reach every battle screen: the seed of its fight's random streams and,
    // with the log, a line per decision of its fight.
    app::BattleDecisions decisions;
    const bool battles =
        app::BattleScreenOptions::apply({.seed = cl.seed, .decisions = cl.log || cl.logFile ? &decisions : nullptr});
    struct BattleShutdown {
        ~BattleShutdown() { app::BattleScreenOptions::apply({}); }
    } battleShutdown;
    // The first-robot screen's names come from the seed as well, so that a seeded run from a fresh
    // start names its robot the same each time (its frames then show the same name).
    if (cl.seed)
        rivetfall::ui::screen::BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(*cl.seed));
    if (!battles && (cl.seed || cl.mission))
        Debugger::logWarning(&properties,
                             "No battle screen in this program: --seed and the decision lines reach no fight");
    // --bot: the fight bot plays the battles through the mouse.
    std::unique_ptr<app::ScreenBot> screenBot;
    if (cl.bot) {
        screenBot = std::make_unique<app::ScreenBot>(framework);
        screenBot->setPlaysToLose(cl.botLoses);
        // A mission started by the flag is the run: it ends with it.
        if (cl.mission) {
            screenBot->exitWhenMissionEnds(application);
            screenBot->playMissionTimes(static_cast<int>(std::min<std::int64_t>(cl.missionTimes, 1'000'000)),
                                        [key = *cl.mission] {
                                            tindrel::utils::Random names(1);
                                            app::MissionStart::start(key, names);
                                        });
        }
        loop.addUpdateable(*screenBot);
    }
    struct BotShutdown {
        tindrel::core::GameLoop& loop;
        std::unique_ptr<app::ScreenBot>& bot;
        ~BotShutdown()
        {
            if (bot)
                loop.removeUpdateable(*bot);
        }
    } botShutdown{loop, screenBot};
    // --monkey: random taps and drags on whatever is up, with a watch for a game that stops answering.
    std::unique_ptr<app::Monkey> monkey;
    if (cl.monkey) {
        // The monkey opens no links: a tap on a rating button stays inside the game.
        properties.gameSettings.set("gameRatingURL", "");
        monkey = std::make_unique<app::Monkey>(*cl.monkey, framework, application,
                                               static_cast<double>(cl.monkeyMinutes) * 60'000.0,
                                               [&engine] { return engine.uncaughtErrors(); });
        loop.addUpdateable(*monkey);
    }
    struct MonkeyShutdown {
        tindrel::core::GameLoop& loop;
        std::unique_ptr<app::Monkey>& monkey;
        ~MonkeyShutdown()
        {
            if (monkey)
                loop.removeUpdateable(*monkey);
        }
    } monkeyShutdown{loop, monkey};
    // --mission: once the first screen is up, that mission for the player's active robot.
    std::shared_ptr<app::MissionStart> missionStart;
    if (cl.mission)
        missionStart = app::MissionStart::runWhenReady(loop, *cl.mission, firstScreenShown,
                                                       cl.seed.value_or(std::random_device{}()));

    // --frame-stats: every frame shown, with the screens it shows.
    std::optional<app::FrameStats> frameStats;
    if (cl.frameStats)
        frameStats.emplace(*cl.frameStats, application, framework, [] { return true; }, screensShown);

    Debugger::log(&loop, fmt::format("Game loop running at {} ticks per second{}", properties.frameRate,
                                     cl.fixedStep ? " (fixed step)" : ""));

    const int code = application.run();
    if (frameStats)
        frameStats->write();
    if (inputPlayer && !inputPlayer->error().empty())
        std::fprintf(stderr, "rivetfall: %s\n", inputPlayer->error().c_str());
    if (screenDemo && !screenDemo->error().empty())
        std::fprintf(stderr, "rivetfall: %s\n", screenDemo->error().c_str());
    if (monkey)
        std::fprintf(stderr, "rivetfall: %s\n", monkey->report().c_str());
    if (missionStart && !missionStart->error().empty())
        std::fprintf(stderr, "rivetfall: %s\n", missionStart->error().c_str());
    if (cl.headless)
        std::printf("rivetfall: headless run, %lld ticks, %.1f ms of game time, viewport %gx%g, storage %s\n",
                    static_cast<long long>(counter.ticks()), counter.elapsed(), vp.width, vp.height,
                    application.storageDirectory().c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    app::CommandLine cl;
    return app::CommandLine::parser(cl).run(argc, argv, [&cl, &args] { return run(cl, args); });
}
