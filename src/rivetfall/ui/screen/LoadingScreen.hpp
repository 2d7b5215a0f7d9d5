#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/TimerQueue.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::native {
class NativeChoiceDialog;
class NativeProgressBar;
}
namespace tindrel::ui::widget {
class IVideoPlayer;
}
namespace platform::runtime {
struct BulkItem;
}

namespace rivetfall::ui::screen {

/// The game's first screen: plays the intro video, then loads everything the game needs in
/// six stages under one progress bar (the cache refresh, the data and world files, the
/// settings and the player's save, the layout files, the fonts and the preloading of the main
/// layouts), and at the end shows the forced-update dialog or replaces itself with the first
/// screen of the game once the fonts are in too. A failed load shows its error on the native
/// overlay with a button that tries the failed stage again and one that ends the game, and
/// reports it as an uncaught error; a layout without a progress bar loads without one.
class LoadingScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string ASSET_LOAD_ERROR = "Error loading asset data";
    static inline const std::string LAYOUT_LOAD_ERROR = "Error loading screen layout data: [";
    static constexpr std::array<double, 6> LOADING_CHUNK_SIZES{0, 0.2, 0.4, 0.67, 0.95, 1};
    static constexpr double PROGRESS_BAR_WIDTH = 150;
    static constexpr std::int64_t COVER_CHECK_MILLIS = 16;

    LoadingScreen();
    ~LoadingScreen() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::LoadingScreen"; }

    void dispose() override;
    void init() override;
    void setupFromLayout(const Value& itemDescriptor) override;
    void onResize(platform::display::Event& event) override;
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;

    static inline const std::string TUTORIAL_SCREEN = "tutorialScreen";

    /// The fixed stage-4 layout files, the world layout files, with a tutorial active the start
    /// screen's file (when `startScreen` names one) and the tutorial screen's, then the atlas
    /// and its description.
    static std::vector<std::string> layoutFiles(const std::vector<std::string>& worldLayoutFiles,
                                                bool tutorialActive = false, const std::string& startScreen = "");
    /// The layouts preloaded in stage 5, with the tutorial's start screen last when one is named.
    static std::vector<std::string> preloadedLayouts(const std::string& startScreen = "");
    /// The tutorial's start screen: the override "startScreen" while a tutorial is active, else "".
    static std::string tutorialStartScreen();
    /// The bar's value for a fraction of stage `stage` (1 to 6).
    static double barValue(int stage, double fraction);
    /// The error text of a failed layout load naming each failed item.
    static std::string layoutLoadError(const std::vector<std::string>& failed);
    /// The first menu screen for a player with or without an active robot.
    static std::string firstMenuScreen(bool hasActiveRobot);

    double timeout() const { return _timeout; }
    int currentLoadingChunk() const { return _currentLoadingChunk; }
    bool loadStarted() const { return _loadStarted; }
    tindrel::ui::native::NativeProgressBar* progressBar() const { return _progressBar.get(); }
    /// The error shown after a failed load, empty while none failed.
    const std::string& lastError() const { return _lastError; }
    /// The dialog showing that error, while it is open.
    tindrel::ui::native::NativeChoiceDialog* errorDialog() const { return _errorDialog.get(); }

    void onLoadProgress(double fraction);
    /// The end of the load, once the main layouts are preloaded: the forced-update dialog, or
    /// the first screens and the optional-update dialog.
    void onLayoutsParseComplete();

  private:
    void onIntroComplete();
    void onVideoTimeOut();
    void onVideoStarted(platform::display::Event& event);
    void onVideoError(platform::display::Event& event);
    void cacheAssets();
    void showProgressBar();
    void placeProgressBar();
    void advanceTo(int stage);
    void loadAssets();
    void loadDataFiles();
    void onAssetsLoaded();
    void loadWorlds();
    void onWorldsLoaded();
    void onSettingsLoaded(platform::display::Event& event);
    void onPlayerSaveLoaded(platform::display::Event& event);
    void loadLayouts();
    void onLayoutsLoaded();
    void loadFirstScreen();
    void onAssetsLoadError(const std::vector<const platform::runtime::BulkItem*>& failed);
    void onLayoutsLoadError(const std::vector<const platform::runtime::BulkItem*>& failed);
    void showLoadError(const std::string& text, const std::vector<std::string>& failed, void (LoadingScreen::*retry)());
    void onFontsLoaded();
    /// Leaves the game layer once the first screen has come in over this one.
    void removeWhenCovered();
    void onLayoutsPreloaded();
    void stopTimer();
    /// After a bundle with failures: shows the error with a retry and says so.
    bool stageFailed();

    double _timeout = 0;
    std::shared_ptr<tindrel::ui::widget::IVideoPlayer> _introVideo;
    std::shared_ptr<platform::display::DisplayObject> _introVideoObject;
    std::shared_ptr<tindrel::ui::native::NativeProgressBar> _progressBar;
    platform::runtime::TimerQueue::TimerId _introTimer = 0;
    int _currentLoadingChunk = 1;
    bool _loadStarted = false;
    bool _audioStarted = false;
    std::string _lastError;
    std::string _failedItems;
    std::shared_ptr<tindrel::ui::native::NativeChoiceDialog> _errorDialog; // also held by the overlay while open
    std::shared_ptr<tindrel::ui::screen::ScreenBase> _firstScreen; // until this screen leaves
    std::shared_ptr<tindrel::ui::screen::ScreenBase> _leaving;     // this screen on its layer, until it leaves
    bool _fontsLoaded = false;
    bool _layoutsPreloaded = false;
    void (LoadingScreen::*_failedStage)() = nullptr;
};

} // namespace rivetfall::ui::screen
