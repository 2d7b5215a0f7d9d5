#include "tindrel/Tindrel.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/SdlInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/UncaughtErrors.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/EngineRoot.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel {

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;
using platform::runtime::UncaughtErrors;
using utils::Debugger;

Tindrel::Tindrel(TindrelProperties& properties, PlatformProperties& platformProperties, GameClass gameClass,
                 platform::runtime::Application& application)
    : _properties(properties), _platformProperties(platformProperties), _application(application),
      _gameClass(std::move(gameClass))
{
    Engine::setProperties(&_properties);
    Engine::setPlatformProperties(&_platformProperties);
    Debugger::enabled = _properties.debugMode;
    Debugger::verbosity = _properties.debugVerbosity;
    // In debug mode an uncaught error takes the runtime's default course and ends the run.
    if (!_properties.debugMode) {
        UncaughtErrors::setHandler([this](const std::exception& error) { return onUncaughtError(error); });
        _handlesUncaughtErrors = true;
    }
    init();
}

Tindrel::~Tindrel()
{
    if (_resizeTimer)
        _application.timers().clear(*_resizeTimer);
    if (_handlesUncaughtErrors)
        UncaughtErrors::clearHandler();
    _application.setFrameHandler(nullptr);
    _application.setEventHandler(nullptr);
    _application.setActivateHandler(nullptr);
    _application.setDeactivateHandler(nullptr);
    _application.nativeStage().setResizeHandler(nullptr);
    // The screen manager's layers hang under the root, which goes with the framework.
    core::ScreenManager::destroyInstance();
    if (_displayFramework)
        _displayFramework->removeEventListener(Framework::ROOT_CREATED,
                                               EventListener::member(this, &Tindrel::onRootCreated));
    _root.reset();
    _displayFramework.reset();
    _properties.frameworkContentScaleFactor = nullptr;
    Engine::setObjectConstructor(nullptr);
    Engine::setPlatformProperties(nullptr);
    Engine::setProperties(nullptr);
}

void Tindrel::init()
{
    Debugger::log(this, "Initializing Ulta Tindrel...");
    initializeStage();
    initializeDisplayFramework();
    onResize();
}

void Tindrel::initializeStage()
{
    auto& stage = _application.nativeStage();
    stage.scaleMode = _properties.stageScaleMode;
    stage.align = _properties.stageAlign;
    if (_properties.isMobile)
        stage.quality = "low";
    if (_properties.handleStageResize)
        _application.nativeStage().setResizeHandler([this] { onResize(); });
}

void Tindrel::initializeDisplayFramework()
{
    Framework::setMultitouchEnabled(_properties.multitouchEnabled);
    // The framework restores lost textures itself, whatever `handleLostContext` says.
    Framework::setHandleLostContext(true);
    auto& stage = _application.nativeStage();
    const auto viewPort = _properties.viewPort().value_or(platform::display::Rectangle{
        0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())});
    const platform::runtime::Clock& clock = _application.clock();
    platform::runtime::TimerQueue* timers = &_application.timers();
    auto factory = [this, &clock, timers]() -> std::shared_ptr<platform::display::DisplayObject> {
        _root = _gameClass(clock, timers);
        return _root;
    };
    _displayFramework = _application.window()
                            ? std::make_unique<Framework>(factory, _application.window(), viewPort, "auto",
                                                          _properties.contextProfile)
                            : std::make_unique<Framework>(factory, _properties.stageWidth(), _properties.stageHeight());
    _displayFramework->stage()->setStageWidth(_properties.stageWidth());
    _displayFramework->stage()->setStageHeight(_properties.stageHeight());
    _displayFramework->setSimulateMultitouch(_properties.simulateMultiTouch);
    _properties.frameworkContentScaleFactor = [this] { return _displayFramework->contentScaleFactor(); };
    _displayFramework->addEventListener(Framework::ROOT_CREATED, EventListener::member(this, &Tindrel::onRootCreated));
    Engine::setBgColor(_properties.bgColor);

    _application.setEventHandler([this](const SDL_Event& event) { _displayFramework->handleSdlEvent(event); });
    _application.setFrameHandler([this](double passedSeconds) {
        if (_root && _root->gameLoop())
            _root->gameLoop()->onEnterFrame(passedSeconds);
        _displayFramework->nextFrame(passedSeconds);
    });
    _application.setActivateHandler([this] {
        if (_root)
            _root->onAppActivate();
    });
    _application.setDeactivateHandler([this] {
        if (_root)
            _root->onAppDeactivate();
    });
}

void Tindrel::onRootCreated(Event&)
{
    _displayFramework->removeEventListener(Framework::ROOT_CREATED, EventListener::member(this, &Tindrel::onRootCreated));
    if (!_root)
        return;
    _root->init(nullptr);
    _displayFramework->start();
    _resizeTimer = _application.timers().setTimeout(
        RESIZE_AGAIN_AFTER_MILLIS, platform::runtime::Function::keyed(this, "resizeAgain", [this] {
            _resizeTimer.reset();
            onResize();
        }));
}

void Tindrel::onResize()
{
    auto& stage = _application.nativeStage();
    if (stage.stageWidth() <= 0 || stage.stageHeight() <= 0)
        return;
    if (_properties.fluidCanvas && _displayFramework) {
        _displayFramework->stage()->setStageWidth(stage.stageWidth() / _properties.scaleFactor());
        _displayFramework->stage()->setStageHeight(stage.stageHeight() / _properties.scaleFactor());
    }
    _properties.updateDisplayProperties();
    if (_displayFramework) {
        if (const auto& viewPort = _properties.viewPort())
            _displayFramework->setViewPort(*viewPort);
        _displayFramework->sdlInput().setWindowSize(stage.stageWidth(), stage.stageHeight());
    }
    events::GlobalEventBus::dispatchEventWith(Event::RESIZE);
}

bool Tindrel::onUncaughtError(const std::exception&) { return true; }

void Tindrel::reloadApplication()
{
    auto* properties = Engine::properties();
    if (properties && properties->reloadApplicationFunction) {
        properties->reloadApplicationFunction();
        return;
    }
    if (auto* application = platform::runtime::Application::current())
        application->exit(0);
}

} // namespace tindrel
