// The rivetfall executable: fills the engine settings, starts the runtime shell and the game
// loop, and runs until the window closes or the given number of ticks has passed.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/CommandLine.hpp"
#include "app/SettingsFile.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/sound/LazySoundBackend.hpp"
#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "app/ScreenDemo.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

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

/// The game's own settings, as the entry point fills them.
void fillGameSettings(tindrel::TindrelProperties& p)
{
    p.addContentScale(1, 800, "shared");
    p.setStretchToFit(false);
    p.handleLostContext = false;
    p.reloadTexturesAfterContextLost = true;
    p.extendedErrorsEnabled = false;
    p.bgColor = 0x000000;
    p.setStageWidth(1280);
    p.setStageHeight(800);
    p.multitouchEnabled = true;
    p.contextProfile = "baseline";
    p.encryptedDataFilesCompressed = true;
    p.disableATFTextures = false;
    p.pauseWhenSentToBackground = true;
    p.debugMode = false;
    p.debugVerbosity = 2;
}

int run(const app::CommandLine& cl, const std::vector<std::string>& rawArgs)
{
    platform::runtime::ApplicationOptions options;
    options.headless = cl.headless;
    options.fixedStep = cl.fixedStep;
    options.storageDirectory = cl.dataDir;
    auto args = platform::runtime::Value::list();
    for (const auto& a : rawArgs)
        args.push(a);
    options.launchParameters = platform::runtime::Value::map({{"arguments", args}});

    platform::runtime::Application application(options);

    tindrel::TindrelProperties properties(true, &application.nativeStage(), application.launchParameters());
    fillGameSettings(properties);
    app::SettingsFile::read(cl.settingsFile.empty() ? std::string(RIVETFALL_CONTENT_DIR) + "/settings.json"
                                                    : cl.settingsFile)
        .applyTo(properties);
    tindrel::PlatformProperties platformProperties("android", "", "", "", "", "1.0.392", 0.3, "");

    Debugger::enabled = properties.debugMode || cl.log;
    Debugger::verbosity = properties.debugVerbosity;
    std::function<void()> onStageResized;
    application.nativeStage().setResizeHandler([&] {
        properties.updateDisplayProperties();
        if (onStageResized)
            onStageResized();
        Debugger::log(Debugger::classCaller<platform::runtime::Application>(),
                      fmt::format("Native stage resized to {}x{}", application.nativeStage().stageWidth(),
                                  application.nativeStage().stageHeight()));
    });

    const auto& vp = *properties.viewPort();
    Debugger::log(&properties, fmt::format("Viewport {} {} {} {}, content scale {} \"{}\"", vp.x, vp.y, vp.width,
                                           vp.height, properties.scaleFactor(), *properties.assetPlatformPath));

    // The engine-wide services: the settings, read where they are used (the data store takes its
    // data-file key from them), and the object registry that they name.
    tindrel::Engine::setProperties(&properties);
    struct PropertiesShutdown {
        ~PropertiesShutdown() { tindrel::Engine::setProperties(nullptr); }
    } propertiesShutdown;
    tindrel::Engine::setObjectConstructor(tindrel::core::ObjectConstructor::createNamed(properties.objectConstructorClass));
    Debugger::log(&properties, fmt::format("Object constructor \"{}\" with {} classes",
                                           properties.objectConstructorClass,
                                           tindrel::Engine::objectConstructor().registeredClassTypes().size()));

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
    tindrel::core::AudioManager::createInstance(tindrel::core::AudioManager::Setup::fromProperties(properties, soundBackend));
    // The manager and its output go before SDL shuts down with the application.
    struct AudioShutdown {
        ~AudioShutdown() { tindrel::core::AudioManager::destroyInstance(); }
    } audioShutdown;

    tindrel::core::GameLoop loop(application.clock(), &application.timers(), properties.frameRate, properties.isMobile);
    tindrel::Engine::setGameLoop(&loop);
    struct LoopShutdown {
        ~LoopShutdown() { tindrel::Engine::setGameLoop(nullptr); }
    } loopShutdown;
    TickCounter counter(application, cl.ticks);
    loop.addUpdateable(counter);
    application.setDeactivateHandler([&] {
        if (properties.pauseWhenSentToBackground)
            loop.deactivate();
        Debugger::log(&loop, "Application deactivated");
    });
    application.setActivateHandler([&] {
        loop.activate();
        Debugger::log(&loop, "Application activated");
    });
    // The display framework: the stage at the design size, drawn with OpenGL ES 2 into the
    // window, shown in the settings' viewport and following its changes; headless runs draw
    // with the null renderer. The framework restores its textures itself after a lost context.
    using platform::display::Framework;
    Framework::setMultitouchEnabled(properties.multitouchEnabled);
    Framework::setHandleLostContext(true);
    auto viewPort = [&] {
        return properties.viewPort().value_or(platform::display::Rectangle{
            0, 0, static_cast<double>(application.nativeStage().stageWidth()),
            static_cast<double>(application.nativeStage().stageHeight())});
    };
    std::unique_ptr<Framework> framework =
        application.window() ? std::make_unique<Framework>(nullptr, application.window(), viewPort(), "auto",
                                                           properties.contextProfile)
                             : std::make_unique<Framework>(nullptr, properties.stageWidth(), properties.stageHeight());
    framework->stage()->setStageWidth(properties.stageWidth());
    framework->stage()->setStageHeight(properties.stageHeight());
    framework->setViewPort(viewPort());
    framework->stage()->setColor(properties.bgColor);
    properties.frameworkContentScaleFactor = [&framework] { return framework->contentScaleFactor(); };
    struct FrameworkShutdown {
        tindrel::TindrelProperties& properties;
        ~FrameworkShutdown() { properties.frameworkContentScaleFactor = nullptr; }
    } frameworkShutdown{properties};
    if (framework->context())
        Debugger::log(&properties, fmt::format("Drawing with {} ({})", framework->context()->version(),
                                               framework->context()->rendererName()));
    framework->sdlInput().setWindowSize(application.nativeStage().stageWidth(), application.nativeStage().stageHeight());
    application.setEventHandler([&](const SDL_Event& event) { framework->handleSdlEvent(event); });
    onStageResized = [&] {
        framework->sdlInput().setWindowSize(application.nativeStage().stageWidth(),
                                            application.nativeStage().stageHeight());
        framework->setViewPort(viewPort());
    };
    // --screenshot-at: the stage as it stands at the end of that game-loop tick, drawn and read
    // back at once (the run may end with that very tick).
    struct ScreenshotTaker : tindrel::core::IUpdateable {
        const app::CommandLine::ScreenshotRequest& request;
        Framework& framework;
        const TickCounter& counter;
        bool taken = false;
        ScreenshotTaker(const app::CommandLine::ScreenshotRequest& r, Framework& f, const TickCounter& c)
            : request(r), framework(f), counter(c)
        {
        }
        void update(double) override
        {
            if (taken || counter.ticks() < request.tick)
                return;
            taken = true;
            framework.drawFrame();
            platform::display::Screenshot::writePng(*framework.context(), request.file);
            Debugger::log(this, "Screenshot written to " + request.file);
        }
    };
    std::unique_ptr<ScreenshotTaker> screenshotTaker;
    if (cl.screenshotAt && !framework->context())
        std::fprintf(stderr, "rivetfall: --screenshot-at needs a window; a headless run draws nothing\n");
    else if (cl.screenshotAt) {
        screenshotTaker = std::make_unique<ScreenshotTaker>(*cl.screenshotAt, *framework, counter);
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
    framework->start();

    // --screen-demo: the screen manager on the stage, one screen pushed and popped. The manager
    // goes before the framework whose stage holds its layers.
    std::shared_ptr<app::ScreenDemo> screenDemo;
    struct ScreenShutdown {
        ~ScreenShutdown() { tindrel::core::ScreenManager::destroyInstance(); }
    } screenShutdown;
    if (cl.screenDemo)
        screenDemo = app::ScreenDemo::run(loop, *framework->stage(), *cl.screenDemo);

    application.setFrameHandler([&](double passed) {
        loop.onEnterFrame(passed);
        framework->nextFrame(passed);
    });
    Debugger::log(&loop, fmt::format("Game loop running at {} ticks per second{}", properties.frameRate,
                                     cl.fixedStep ? " (fixed step)" : ""));

    const int code = application.run();
    if (cl.headless)
        std::printf("rivetfall: headless run, %lld ticks, %.1f ms of game time, viewport %gx%g, storage %s\n",
                    static_cast<long long>(counter.ticks()), counter.elapsed(), vp.width, vp.height,
                    application.storageDirectory().c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLine cl;
    try {
        cl = app::CommandLine::parse(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "rivetfall: %s\n%s", e.what(), app::CommandLine::usage());
        return 2;
    }
    if (cl.help) {
        std::printf("%s", app::CommandLine::usage());
        return 0;
    }
    try {
        return run(cl, args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivetfall: %s\n", e.what());
        return 1;
    }
}
