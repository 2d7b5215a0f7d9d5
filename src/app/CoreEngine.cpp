/*
 * Brings the game from start-up to running. init shows the splash and loads the loading screen's
 * layout; a failure leaves an error dialog whose callback loads again, a success registers for
 * RIVETFALL_INITIALIZED and starts the Rivetfall singleton with a save manager factory. When that
 * event comes, the splash goes and the hand-over is marked. Besides this the class passes
 * activation and deactivation on to the game, shows a picture while the graphics context reloads,
 * and takes the singletons down on destruction.
 */
#include "app/CoreEngine.hpp"

#include <algorithm>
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
#include "platform/runtime/Application.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/data/save/SaveManagerAndroid.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/ui/LoadErrorDialog.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/purchases/PurchaseManager.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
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
    if (rivetfall::core::Rivetfall::exists()) {
        auto& game = rivetfall::core::Rivetfall::instance();
        // Marked data is written before the run ends.
        if (game.initialized())
            game.saveManager().onExit();
        rivetfall::core::Rivetfall::destroyInstance();
    }
    // The game singleton's services go with the root, while the rest of the engine is still there.
    rivetfall::social::FacebookManager::destroyInstance();
    tindrel::purchases::PurchaseManager::destroyInstance();
    // Still registered if the run ends between the start of the game and its initialised event;
    // left on the global bus, the listener would refer to a destroyed engine.
    GlobalEventBus::removeEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                        EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    ApptentiveManager::destroyInstance();
}

void CoreEngine::init(std::shared_ptr<platform::display::Texture> background)
{
    EngineRoot::init(background);
    platform::runtime::BulkLoader::setContentFolder(_contentDirectory);
    const auto* record = Engine::platformProperties();
    ApptentiveManager::init(record ? record->platformUserId : std::string());

    if (background) {
        _splash = std::make_shared<platform::display::Image>(background);
        const auto& properties = *Engine::properties();
        // A picture 1025 wide on a 1280 stage lands at x 127, not between two pixels. One wider
        // than the stage gets a negative x and overhangs both sides.
        _splash->setX(std::floor((properties.stageWidth() - _splash->width()) / 2));
        _splash->setY(std::floor((properties.stageHeight() - _splash->height()) / 2));
        addChild(_splash);
    }

    loadLoadingScreen();
}

// Runs from init and again from the error dialog's callback. The listener is added only on the
// path that succeeds, so repeated failures do not pile up registrations.
void CoreEngine::loadLoadingScreen()
{
    std::string error;
    const auto layouts = readLoadingScreen(error);
    // Three outcomes: no list when the file is missing or unreadable, with the reason in error; a
    // list without LOADING_SCREEN, for which the text is made below; a list with it, which goes
    // on.
    const bool found = layouts && std::find(layouts->begin(), layouts->end(),
                                            rivetfall::core::Rivetfall::LOADING_SCREEN) != layouts->end();
    if (!found) {
        // The game stays on the splash with the error shown over it, until the player tries
        // again or leaves.
        onLoadingDataLoadError(layouts ? LOADING_SCREEN_LAYOUT + " has no layout \"" +
                                             rivetfall::core::Rivetfall::LOADING_SCREEN + "\""
                                       : error);
        return;
    }
    _loadingScreenLoaded = true;
    // Registered before the game is started, so that an event sent while its init is still running
    // is not missed.
    GlobalEventBus::addEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                     EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    onLoadingDataLoaded();
}

void CoreEngine::onLoadingDataLoadError(const std::string& details)
{
    Debugger::logError(this, LOADING_SCREEN_ERROR + ": " + details);
    _errorDialog = rivetfall::ui::LoadErrorDialog::show(LOADING_SCREEN_ERROR, details, [this] {
        // Cleared before the next try because a second failure stores a new dialog in this member;
        // clearing it afterwards would drop that one.
        _errorDialog.reset();
        loadLoadingScreen();
    });
}

std::optional<std::vector<std::string>> CoreEngine::readLoadingScreen(std::string& error) const
{
    const auto path = std::filesystem::path(_contentDirectory) / LOADING_SCREEN_LAYOUT;
    std::error_code exists;
    if (!std::filesystem::is_regular_file(path, exists)) {
        error = LOADING_SCREEN_LAYOUT + " is missing";
        return std::nullopt;
    }
    // DataFile::add gives back the names that loadLoadingScreen searches. Only the engine's own
    // errors become text for the dialog; other exceptions pass through.
    try {
        return tindrel::data::DataFile::add(path.string(), tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                            {{"", tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>()}});
    } catch (const platform::runtime::Error& e) {
        error = e.what();
        return std::nullopt;
    }
}

void CoreEngine::onLoadingDataLoaded()
{
    rivetfall::core::Rivetfall::instance().init(saveManagerClass());
}

rivetfall::core::Rivetfall::SaveManagerFactory CoreEngine::saveManagerClass() const
{
    // A factory instead of a finished manager, because the settings the manager needs are handed
    // in only when the factory is called.
    return [](rivetfall::data::player::GameSettings& settings) {
        return std::make_unique<rivetfall::data::save::SaveManager>(settings);
    };
}

rivetfall::core::Rivetfall::SaveManagerFactory AndroidEngine::saveManagerClass() const
{
    std::string folder;
    // Read now and copied into the factory, so the folder is settled before the manager is made.
    // With no current application it stays empty.
    if (const auto* app = platform::runtime::Application::current())
        folder = app->storageDirectory();
    return [folder](rivetfall::data::player::GameSettings& settings) -> std::unique_ptr<rivetfall::data::save::SaveManager> {
        return std::make_unique<rivetfall::data::save::SaveManagerAndroid>(settings, folder);
    };
}

void CoreEngine::onRivetfallInitialized(platform::display::Event&)
{
    GlobalEventBus::removeEventListener(RivetfallEvents::RIVETFALL_INITIALIZED,
                                        EventListener::member(this, &CoreEngine::onRivetfallInitialized));
    if (_splash) {
        // The splash's texture was made for this image alone.
        const auto texture = _splash->texture();
        // The image leaves its parent before its texture is disposed, so it is no longer shown
        // with a dead texture; the local keeps the texture reachable after that.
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
    // A picture already up is kept: making another would overwrite the member through which
    // onContextReloadingFinished takes the first one down.
    if (properties && framework && !_reloadingPicture) {
        // The reloading picture comes first and the background picture is the fallback; with
        // neither set, or when the call gives null, the reload runs without one.
        const auto& pictureClass = properties->reloadingContextImageClass ? properties->reloadingContextImageClass
                                                                          : properties->backgroundImageClass;
        if (pictureClass)
            if (auto picture = pictureClass()) {
                _reloadingPicture = std::make_shared<platform::display::NativeBitmap>(std::move(picture), true);
                framework->nativeOverlay().addChild(_reloadingPicture);
            }
    }
    // Last here and first in onContextReloadingFinished, so the picture is up during the base
    // class's work at both ends.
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
    // An activation may come before the game has started.
    if (rivetfall::core::Rivetfall::exists() && rivetfall::core::Rivetfall::instance().initialized())
        rivetfall::core::Rivetfall::instance().onAppActivate();
}

void CoreEngine::onAppDeactivate()
{
    // Goes in the opposite order to onAppActivate: game, feedback, engine root. Before the game is
    // initialised, a deactivation skips the game and reaches only the other two.
    if (rivetfall::core::Rivetfall::exists() && rivetfall::core::Rivetfall::instance().initialized())
        rivetfall::core::Rivetfall::instance().onAppDeactivate();
    if (auto* feedback = ApptentiveManager::instance())
        feedback->deactivate();
    EngineRoot::onAppDeactivate();
}

} // namespace app
