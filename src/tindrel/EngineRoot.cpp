#include "tindrel/EngineRoot.hpp"

#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/Tindrel.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/facebook/Facebook.hpp"
#include "tindrel/extensions/facebook/PageFacebook.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/ui/native/BasicDialog.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel {

using events::GlobalEventBus;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Framework;

EngineRoot::EngineRoot(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers)
    : _clock(clock), _timers(timers)
{
    // The social platform's wrapper where the record names "facebook" and its extension is
    // present, else its page-driven one where a hosting page is; the platform that answers at once
    // for any other name and where neither is (as on the desktop).
    const auto* record = Engine::platformProperties();
    const bool facebook = record && record->socialPlatformName.value_or("") == "facebook";
    if (facebook && extensions::facebook::Facebook::supported())
        Engine::setSocialPlatform(extensions::facebook::Facebook::instance());
    else if (facebook && extensions::facebook::PageFacebook::supported())
        Engine::setSocialPlatform(extensions::facebook::PageFacebook::instance());
    else
        Engine::setSocialPlatform(std::make_shared<social::NoPlatform>());
}

EngineRoot::~EngineRoot()
{
    if (_listening) {
        GlobalEventBus::removeEventListener(Event::RESIZE, EventListener::member(this, &EngineRoot::onResizeEvent));
        GlobalEventBus::removeEventListener(events::Events::CONTEXT_RELOADING_STARTED,
                                            EventListener::member(this, &EngineRoot::onContextReloadingStartedEvent));
        GlobalEventBus::removeEventListener(events::Events::CONTEXT_RELOADING_FINISHED,
                                            EventListener::member(this, &EngineRoot::onContextReloadingFinishedEvent));
    }
    if (_contextFramework && Framework::current() == _contextFramework)
        _contextFramework->removeEventListener(Framework::CONTEXT_CREATED,
                                               EventListener::member(this, &EngineRoot::onContextCreated));
    if (_gameLoop && Engine::gameLoop() == _gameLoop.get())
        Engine::setGameLoop(nullptr);
}

void EngineRoot::init(std::shared_ptr<platform::display::Texture> /*background*/)
{
    if (!Engine::properties())
        throw platform::runtime::Error("The engine has no settings yet");
    const TindrelProperties& properties = *Engine::properties();
    // Buttons show no hover state on a mobile device; they ask their own class, not the settings.
    ui::widget::ButtonBase::setIsMobile(properties.isMobile);

    Engine::setObjectConstructor(core::ObjectConstructor::createNamed(properties.objectConstructorClass));
    core::ScreenManager::instance().init(*this, properties.screenLayers);
    core::AssetManager::instance().initialize(properties.createMipMaps);
    if (const auto& initializer = Engine::assetManagerInitializer())
        initializer(properties.createMipMaps);
    _gameLoop = std::make_unique<core::GameLoop>(_clock, _timers, properties.frameRate, properties.isMobile);
    Engine::setGameLoop(_gameLoop.get());
    _gameLoop->addUpdateable(core::ScreenManager::instance());

    // The framework's own context handling restores textures when `handleLostContext` is on,
    // and the asset manager reloads them when `reloadTexturesAfterContextLost` is: only with
    // both off are the textures lost for good, and the application starts again.
    if (!properties.handleLostContext && !properties.reloadTexturesAfterContextLost)
        if (auto* framework = Framework::current()) {
            _contextFramework = framework;
            framework->addEventListener(Framework::CONTEXT_CREATED,
                                        EventListener::member(this, &EngineRoot::onContextCreated));
        }
    // The hosting page's screenshot call is for builds in a browser page; this runtime has no
    // hosting page, so it is never registered.
    GlobalEventBus::addEventListener(Event::RESIZE, EventListener::member(this, &EngineRoot::onResizeEvent));
    GlobalEventBus::addEventListener(events::Events::CONTEXT_RELOADING_STARTED,
                                     EventListener::member(this, &EngineRoot::onContextReloadingStartedEvent));
    GlobalEventBus::addEventListener(events::Events::CONTEXT_RELOADING_FINISHED,
                                     EventListener::member(this, &EngineRoot::onContextReloadingFinishedEvent));
    _listening = true;

    if (properties.debugMode)
        if (auto* framework = Framework::current())
            framework->showStatsAt("left", "top", 2);
}

void EngineRoot::applyPauses()
{
    const bool pause = _reloadingTextures || _inBackground;
    if (pause) {
        // Stopping again is harmless: a pause that starts while another holds changes nothing.
        if (auto* framework = Framework::current())
            framework->stop(true);
        if (_gameLoop)
            _gameLoop->deactivate();
    } else if (_paused) {
        if (auto* framework = Framework::current())
            framework->start();
        if (_gameLoop)
            _gameLoop->activate();
    }
    _paused = pause;
}

void EngineRoot::onContextReloadingStarted()
{
    _reloadingTextures = true;
    applyPauses();
}

void EngineRoot::onContextReloadingFinished()
{
    _reloadingTextures = false;
    applyPauses();
}

void EngineRoot::onAppDeactivate()
{
    if (!Engine::properties() || !Engine::properties()->pauseWhenSentToBackground)
        return;
    _inBackground = true;
    applyPauses();
}

void EngineRoot::onAppActivate()
{
    if (!_inBackground)
        return;
    _inBackground = false;
    applyPauses();
}

std::shared_ptr<ui::native::BasicDialog> EngineRoot::showMessage(const std::string& message, bool blockInput)
{
    auto* framework = Framework::current();
    if (!framework)
        throw platform::runtime::Error("There is no display framework to show a message on");
    hideMessage();
    auto& overlay = framework->nativeOverlay();
    auto dialog = std::make_shared<ui::native::BasicDialog>(message, blockInput, !blockInput, &overlay);
    if (const auto* properties = Engine::properties()) {
        // A dimmed box's bounds are the whole stage, so a dimmed box stays where it was drawn.
        const auto bounds = dialog->bounds();
        dialog->setX((properties->stageWidth() - bounds.width) / 2);
        dialog->setY((properties->stageHeight() - bounds.height) / 2);
    }
    overlay.addChild(dialog);
    s_currentMessage = dialog;
    return dialog;
}

void EngineRoot::hideMessage()
{
    if (!s_currentMessage)
        return;
    if (s_currentMessage->parent())
        s_currentMessage->close();
    s_currentMessage.reset();
}

void EngineRoot::onResizeEvent(Event&) { onResize(); }

void EngineRoot::onContextCreated(Event& event)
{
    // The textures are gone for good: nothing after the root is to act on the new context.
    event.stopImmediatePropagation();
    // The asset manager hears the news first and has already restarted the application; a
    // second restart would start it twice.
    if (core::AssetManager::hasInstance() && core::AssetManager::instance().listensForContextLoss())
        return;
    Tindrel::reloadApplication();
}
void EngineRoot::onContextReloadingStartedEvent(Event&) { onContextReloadingStarted(); }
void EngineRoot::onContextReloadingFinishedEvent(Event&) { onContextReloadingFinished(); }

} // namespace tindrel
