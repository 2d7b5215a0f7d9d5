#pragma once
#include <memory>
#include <string>

#include "tindrel/EngineRoot.hpp"

namespace app {

/// The game's root: after the engine's own init it shows the loading screen's layout when the
/// content provides one and, once the game announces "RIVETFALL_INITIALIZED", hands over to
/// the game. Until the game's own root exists the hand-over does nothing more than log.
class CoreEngine : public tindrel::EngineRoot {
public:
    static inline const std::string LOADING_SCREEN_LAYOUT = "layouts/screen/loadingScreen.json";
    static inline const std::string LOADING_SCREEN_ERROR = "Error loading loadingScreen data";

    /// `contentDirectory` is where the game's files lie.
    CoreEngine(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers,
               std::string contentDirectory);
    ~CoreEngine() override;

    void init(std::shared_ptr<platform::display::Texture> background) override;

    /// Whether the loading screen's layout was found.
    bool loadingScreenLoaded() const { return _loadingScreenLoaded; }
    /// Whether the game has announced that it is initialised.
    bool handedOver() const { return _handedOver; }

private:
    void onRivetfallInitialized(platform::display::Event& event);

    std::string _contentDirectory;
    bool _loadingScreenLoaded = false;
    bool _handedOver = false;
};

/// The root class the entry point hands to the framework.
class AndroidEngine : public CoreEngine {
public:
    using CoreEngine::CoreEngine;
};

} // namespace app
