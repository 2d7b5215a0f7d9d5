#include "app/CoreEngine.hpp"

#include <filesystem>

#include "platform/display/Event.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using platform::display::EventListener;
using rivetfall::events::RivetfallEvents;
using tindrel::events::GlobalEventBus;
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
}

void CoreEngine::init(std::shared_ptr<platform::display::Texture> background)
{
    EngineRoot::init(background);
    std::error_code error;
    const auto layout = std::filesystem::path(_contentDirectory) / LOADING_SCREEN_LAYOUT;
    if (!std::filesystem::is_regular_file(layout, error)) {
        // Without a loading screen the game idles on an empty stage.
        Debugger::logError(this, LOADING_SCREEN_ERROR);
        return;
    }
    _loadingScreenLoaded = true;
    GlobalEventBus::addEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                     EventListener::member(this, &CoreEngine::onRivetfallInitialized));
}

void CoreEngine::onRivetfallInitialized(platform::display::Event&)
{
    GlobalEventBus::removeEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                        EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    _handedOver = true;
    Debugger::log(this, "The game has taken over");
}

} // namespace app
