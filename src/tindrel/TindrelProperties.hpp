#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Rectangle.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::display {
class NativeBitmapData;
}

namespace tindrel {

namespace core {
class ICacher;
}

/// One asset scale: its factor, the largest smaller viewport side it is meant for (device
/// pixels) and the asset folder name.
struct ContentScale {
    double factor = 1;
    double maxSize = 0;
    std::string path;
};

/// The engine settings. The entry point creates and fills it once; every part of the engine
/// reads it. It computes the viewport and content scale from the native stage whenever the
/// design stage size, the fit mode or the content scales change, and on every resize. It does
/// not own the native stage, which must outlive it.
class TindrelProperties {
public:
    /// Throws Error when stage is null.
    TindrelProperties(bool isMobile, platform::runtime::NativeStage* stage,
                      platform::runtime::Value launchParameters = {});

    const platform::runtime::Value& launchParameters() const { return _launchParameters; }

    int stageWidth() const { return _stageWidth; }
    void setStageWidth(int width);
    int stageHeight() const { return _stageHeight; }
    void setStageHeight(int height);
    bool stretchToFit() const { return _stretchToFit; }
    void setStretchToFit(bool stretch);

    /// The screen rectangle, in device pixels, into which the stage is drawn (unset until the first update).
    const std::optional<platform::display::Rectangle>& viewPort() const { return _viewPort; }
    /// The chosen content scale's factor (NaN until the first update).
    double scaleFactor() const { return _scaleFactor; }

    void addContentScale(double scaleFactor, double smallSideSize, const std::string& assetPath);
    const std::vector<ContentScale>& contentScales() const { return _contentScales; }
    /// Recomputes viewPort, scaleFactor and assetPlatformPath from the native stage.
    void updateDisplayProperties();
    /// The native stage the settings follow, or null; not owned.
    platform::runtime::NativeStage* nativeStage() const { return _stage; }

    /// The display framework's content scale factor, handed to the UI component set (1 without a framework).
    std::function<double()> frameworkContentScaleFactor;

    /// The device class: on a mobile device no pointer hovers over buttons, the mouse wheel
    /// scrolls nothing, the frame rate is not watched, the splash fills the viewport and the
    /// screen is the full-screen size. A desktop build is not mobile.
    bool isMobile;
    /// The asset cache's catalog and refreshed files are kept in the storage folder across runs
    /// (the mobile cache manager) rather than for the run only. On by default on mobile; the
    /// game keeps its cache on every device.
    bool assetCacheInStorage;
    int frameRate = 30;
    bool debugMode = false;
    std::int32_t debugVerbosity = 2;
    bool extendedErrorsEnabled = false;
    /// Makes a still picture: the splash, the picture shown while textures are reloaded.
    using PictureClass = std::function<std::shared_ptr<platform::display::NativeBitmapData>()>;
    /// The splash, shown from start-up until the game removes it; none: no splash.
    PictureClass backgroundImageClass;
    /// Shown on the native overlay while textures are reloaded; none: the splash's picture.
    PictureClass reloadingContextImageClass;
    std::function<void()> reloadApplicationFunction;
    std::string redirectSource;
    std::string redirectSubsource;
    std::string stageScaleMode = "noScale";
    std::string stageAlign = "TL";
    bool handleStageResize = true;
    bool useCustomContextMenu;
    std::map<std::string, std::string> customContextMenuItems;
    bool multitouchEnabled;
    bool simulateMultiTouch = false;
    std::string contextProfile = "baseline";
    bool handleLostContext;
    bool reloadTexturesAfterContextLost = false;
    bool enableErrorChecking = false;
    std::vector<std::string> screenLayers{"SCREEN_LAYER_GAME",     "SCREEN_LAYER_HUD",     "SCREEN_LAYER_MENU",
                                          "SCREEN_LAYER_DIALOG",   "SCREEN_LAYER_TUTORIAL", "SCREEN_LAYER_BLOCKER",
                                          "SCREEN_LAYER_SYSTEM"};
    std::string objectConstructorClass = "ObjectConstructor";
    bool disableATFTextures = false;
    bool createMipMaps = false;
    std::string assetBaseUrl;
    std::optional<std::string> socialAssetBaseUrl;
    std::string backendBaseUrl;
    std::string backendVersion;
    std::uint32_t bgColor = 0xFFFFFF;
    std::uint32_t modalDefaultColor = 0x000000;
    double modalDefaultAlpha = 0.5;
    std::string infoServiceCall = "/purchases/productInfo";
    std::string claimServiceCall = "/purchases/claim";
    std::string purchasesCleanUpServiceCall = "/purchases/cleanUp";
    double serverTime = 0;
    /// The chosen content scale's folder, put in place of "<platform>" in asset paths.
    std::optional<std::string> assetPlatformPath = std::string("shared");
    bool fluidCanvas = false;
    bool pauseWhenSentToBackground = false;
    platform::runtime::Value purchasesSetupData;
    std::string tallyraUrl;
    std::string tallyraAppId;
    std::string tallyraAppSecret;
    std::optional<std::string> encryptedDataFileKey;
    bool encryptedDataFilesCompressed = false;
    /// Updater of the asset cache; shared with the asset manager.
    std::shared_ptr<core::ICacher> assetCacher;
    std::vector<std::string> soundGroups{"GROUP_SFX", "GROUP_MUSIC"};
    std::string productRequestDelegateClass = "ProductRequestDelegate";
    platform::runtime::Value gameSettings = platform::runtime::Value::map();

    static inline const std::string NO_CONTENT_SCALE =
        "There is no content scale listed!  Please call addContentScale before setting the stage width and height";

private:
    platform::runtime::Value _launchParameters;
    platform::runtime::NativeStage* _stage; // not owned
    int _stageWidth = 320;
    int _stageHeight = 480;
    bool _stretchToFit = true;
    std::optional<platform::display::Rectangle> _viewPort;
    double _scaleFactor = std::numeric_limits<double>::quiet_NaN();
    std::vector<ContentScale> _contentScales;
};

} // namespace tindrel
