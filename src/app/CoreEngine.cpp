#include "app/CoreEngine.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeBitmap.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using platform::display::EventListener;
using rivetfall::events::RivetfallEvents;
using tindrel::Engine;
using tindrel::events::GlobalEventBus;
using tindrel::support::ApptentiveManager;
using tindrel::utils::Debugger;

CoreEngine::CoreEngine(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers,
                       std::string contentDirectory)
    : EngineRoot(clock, timers), _contentDirectory(std::move(contentDirectory))
{
}

CoreEngine::~CoreEngine()
{
    GlobalEventBus::removeEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                        EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    ApptentiveManager::destroyInstance();
}

void CoreEngine::init(std::shared_ptr<platform::display::Texture> background)
{
    EngineRoot::init(background);
    const auto* record = Engine::platformProperties();
    ApptentiveManager::init(record ? record->platformUserId : std::string());

    if (background) {
        _splash = std::make_shared<platform::display::Image>(background);
        const auto& properties = *Engine::properties();
        _splash->setX(std::floor((properties.stageWidth() - _splash->width()) / 2));
        _splash->setY(std::floor((properties.stageHeight() - _splash->height()) / 2));
        addChild(_splash);
    }

    if (!readLoadingScreen()) {
        // Without a loading screen the game idles on the splash (or an empty stage).
        Debugger::logError(this, LOADING_SCREEN_ERROR);
        return;
    }
    _loadingScreenLoaded = true;
    GlobalEventBus::addEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                     EventListener::member(this, &CoreEngine::onRivetfallInitialized));
}

bool CoreEngine::readLoadingScreen() const
{
    const auto path = std::filesystem::path(_contentDirectory) / LOADING_SCREEN_LAYOUT;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
        return false;
    try {
        return platform::runtime::Value::parse(text.str()).isMap();
    } catch (const platform::runtime::DataError&) {
        return false;
    }
}

void CoreEngine::onRivetfallInitialized(platform::display::Event&)
{
    GlobalEventBus::removeEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                        EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    if (_splash) {
        // The splash's texture was made for this image alone.
        const auto texture = _splash->texture();
        _splash->removeFromParent(true);
        texture->dispose();
        _splash.reset();
    }
    _handedOver = true;
    Debugger::log(this, "The game has taken over");
}

void CoreEngine::onContextReloadingStarted()
{
    const auto* properties = Engine::properties();
    auto* framework = platform::display::Framework::current();
    if (properties && framework && !_reloadingPicture) {
        const auto& pictureClass = properties->reloadingContextImageClass ? properties->reloadingContextImageClass
                                                                          : properties->backgroundImageClass;
        if (pictureClass)
            if (auto picture = pictureClass()) {
                _reloadingPicture = std::make_shared<platform::display::NativeBitmap>(std::move(picture), true);
                framework->nativeOverlay().addChild(_reloadingPicture);
            }
    }
    EngineRoot::onContextReloadingStarted();
}

void CoreEngine::onContextReloadingFinished()
{
    EngineRoot::onContextReloadingFinished();
    // Only the picture shown for the reload goes: a progress bar or a console stays.
    if (_reloadingPicture) {
        _reloadingPicture->removeFromParent();
        _reloadingPicture->bitmapData()->dispose();
        _reloadingPicture.reset();
    }
}

void CoreEngine::onAppActivate()
{
    EngineRoot::onAppActivate();
    if (auto* feedback = ApptentiveManager::instance())
        feedback->activate();
}

void CoreEngine::onAppDeactivate()
{
    if (auto* feedback = ApptentiveManager::instance())
        feedback->deactivate();
    EngineRoot::onAppDeactivate();
}

} // namespace app
