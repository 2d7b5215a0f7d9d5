#include "tindrel/Engine.hpp"

#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel {

using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;
using events::GlobalEventBus;

Engine::Engine(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers)
    : _clock(clock), _timers(timers)
{
}

Engine::~Engine()
{
    if (_listening) {
        GlobalEventBus::removeEventListener(Event::RESIZE, EventListener::member(this, &Engine::onResizeEvent));
        GlobalEventBus::removeEventListener(events::Events::CONTEXT_RELOADING_STARTED,
                                            EventListener::member(this, &Engine::onContextReloadingStartedEvent));
        GlobalEventBus::removeEventListener(events::Events::CONTEXT_RELOADING_FINISHED,
                                            EventListener::member(this, &Engine::onContextReloadingFinishedEvent));
    }
    if (_gameLoop && s_gameLoop == _gameLoop.get())
        s_gameLoop = nullptr;
}

void Engine::init(std::shared_ptr<platform::display::Texture> /*background*/)
{
    if (!s_properties)
        throw platform::runtime::Error("The engine has no settings yet");
    const TindrelProperties& properties = *s_properties;

    setObjectConstructor(core::ObjectConstructor::createNamed(properties.objectConstructorClass));
    core::ScreenManager::instance().init(*this, properties.screenLayers);
    if (s_assetManagerInitializer)
        s_assetManagerInitializer(properties.createMipMaps);
    _gameLoop = std::make_unique<core::GameLoop>(_clock, _timers, properties.frameRate, properties.isMobile);
    s_gameLoop = _gameLoop.get();
    _gameLoop->addUpdateable(core::ScreenManager::instance());

    // The framework's own context handling restores textures when `handleLostContext` is on,
    // and the asset manager reloads them when `reloadTexturesAfterContextLost` is: only with
    // both off is there anything left for the root to do, and this build has no such reload.
    GlobalEventBus::addEventListener(Event::RESIZE, EventListener::member(this, &Engine::onResizeEvent));
    GlobalEventBus::addEventListener(events::Events::CONTEXT_RELOADING_STARTED,
                                     EventListener::member(this, &Engine::onContextReloadingStartedEvent));
    GlobalEventBus::addEventListener(events::Events::CONTEXT_RELOADING_FINISHED,
                                     EventListener::member(this, &Engine::onContextReloadingFinishedEvent));
    _listening = true;

    if (properties.debugMode)
        if (auto* framework = Framework::current())
            framework->showStatsAt("left", "top", 2);
}

void Engine::pause()
{
    if (auto* framework = Framework::current())
        framework->stop(true);
    if (_gameLoop)
        _gameLoop->deactivate();
}

void Engine::resume()
{
    if (auto* framework = Framework::current())
        framework->start();
    if (_gameLoop)
        _gameLoop->activate();
}

void Engine::onContextReloadingStarted() { pause(); }
void Engine::onContextReloadingFinished() { resume(); }

void Engine::onAppDeactivate()
{
    if (s_properties && s_properties->pauseWhenSentToBackground)
        pause();
}

void Engine::onAppActivate()
{
    if (s_properties && s_properties->pauseWhenSentToBackground)
        resume();
}

void Engine::onResizeEvent(Event&) { onResize(); }
void Engine::onContextReloadingStartedEvent(Event&) { onContextReloadingStarted(); }
void Engine::onContextReloadingFinishedEvent(Event&) { onContextReloadingFinished(); }

void Engine::setBgColor(std::uint32_t color)
{
    if (auto* framework = Framework::current())
        framework->stage()->setColor(color);
    if (s_properties && s_properties->nativeStage())
        s_properties->nativeStage()->color = color & 0xFFFFFF;
}

core::ObjectConstructor& Engine::objectConstructor()
{
    if (!s_objectConstructor)
        throw platform::runtime::Error("The engine has no object constructor yet");
    return *s_objectConstructor;
}

void Engine::setObjectConstructor(std::shared_ptr<core::ObjectConstructor> constructor)
{
    s_objectConstructor = std::move(constructor);
}

std::shared_ptr<platform::runtime::Object> Engine::createObject(const platform::runtime::Value& descriptor)
{
    return objectConstructor().create(descriptor);
}

} // namespace tindrel
