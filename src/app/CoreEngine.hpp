#pragma once
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "rivetfall/core/Rivetfall.hpp"
#include "tindrel/EngineRoot.hpp"

namespace platform::display {
class Image;
class NativeBitmap;
} // namespace platform::display
namespace tindrel::ui::native {
class NativeChoiceDialog;
}

namespace app {

/// The game's root: after the engine's own init it tells the feedback service the player's id,
/// shows the splash centred on the design stage above the screen layers, and reads the
/// loading screen's layout, then starts the game singleton with its kind of save manager (a
/// file that cannot be read is shown over the splash with a retry and an exit); once
/// the game announces "RIVETFALL_INITIALIZED" it drops the splash. While textures are reloaded
/// a still picture covers the stage on the native overlay. Activation and deactivation reach
/// the game once it is initialised, and marked saves are written when the root goes. The root
/// owns the splash image and the still picture while they are shown.
class CoreEngine : public tindrel::EngineRoot {
public:
    static inline const std::string LOADING_SCREEN_LAYOUT = "layouts/screen/loadingScreen.json";
    static inline const std::string LOADING_SCREEN_ERROR = "Error loading loadingScreen data";

    /// `contentDirectory` is where the game's files lie.
    CoreEngine(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers,
               std::string contentDirectory);
    ~CoreEngine() override;

    void init(std::shared_ptr<platform::display::Texture> background) override;
    void onContextReloadingStarted() override;
    void onContextReloadingFinished() override;
    /// The feedback service hears of the foreground after the engine, of the background before it.
    void onAppActivate() override;
    void onAppDeactivate() override;

    /// The save manager the game singleton makes: this root's keeps nothing on disk.
    virtual rivetfall::core::Rivetfall::SaveManagerFactory saveManagerClass() const;

    /// Whether the loading screen's layout file was found and read.
    bool loadingScreenLoaded() const { return _loadingScreenLoaded; }
    /// Whether the game has announced that it is initialised.
    bool handedOver() const { return _handedOver; }
    /// The splash while it is shown, or null.
    platform::display::Image* splash() const { return _splash.get(); }
    /// The still picture while textures are reloaded, or null.
    platform::display::NativeBitmap* reloadingPicture() const { return _reloadingPicture.get(); }

private:
    void onRivetfallInitialized(platform::display::Event& event);
    /// Reads the loading screen's layout file into the static-data store; the names of its
    /// layouts, or none with `error` set when the file is missing or unreadable.
    std::optional<std::vector<std::string>> readLoadingScreen(std::string& error) const;
    /// Reads the loading screen's layout file and starts the game singleton, or shows why not.
    void loadLoadingScreen();
    void onLoadingDataLoaded();
    /// Shows the failed read with a retry and an exit, and reports it as an uncaught error.
    void onLoadingDataLoadError(const std::string& details);

    std::string _contentDirectory;
    std::shared_ptr<platform::display::Image> _splash;
    std::shared_ptr<platform::display::NativeBitmap> _reloadingPicture;
    std::shared_ptr<tindrel::ui::native::NativeChoiceDialog> _errorDialog; // also held by the overlay while open
    bool _loadingScreenLoaded = false;
    bool _handedOver = false;
};

/// The root class the entry point hands to the framework: the device save manager, keeping
/// the saves in the application storage folder.
class AndroidEngine : public CoreEngine {
public:
    using CoreEngine::CoreEngine;
    rivetfall::core::Rivetfall::SaveManagerFactory saveManagerClass() const override;
};

} // namespace app
