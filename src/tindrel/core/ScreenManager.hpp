#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/screen/ScreenLayer.hpp"

namespace tindrel::core {

/// The single owner of the screen layers: named planes under the engine root, each holding a
/// stack of screens. Everything shows and removes screens through it, by layer name. After
/// each change it gives the one backdrop to the topmost layer that wants one, it runs the
/// touch lock, tracks the top layer and announces top-layer changes and screens coming and
/// going on the global event bus. Each game-loop tick it updates the current screen of every
/// layer. It is also the sprites' screen (bounds and which containers are layers).
///
/// One instance, made on first use; Engine start-up calls init. The manager owns the layers;
/// they are children of the root, which the manager does not own and which must outlive it.
class ScreenManager : public IUpdateable,
                      public ui::IScreenSpace,
                      public std::enable_shared_from_this<ScreenManager> {
    struct Token {
        explicit Token() = default;
    };

  public:
    static inline const std::string SCREEN_LAYER_GAME = "SCREEN_LAYER_GAME";
    static inline const std::string SCREEN_LAYER_HUD = "SCREEN_LAYER_HUD";
    static inline const std::string SCREEN_LAYER_MENU = "SCREEN_LAYER_MENU";
    static inline const std::string SCREEN_LAYER_DIALOG = "SCREEN_LAYER_DIALOG";
    static inline const std::string SCREEN_LAYER_TUTORIAL = "SCREEN_LAYER_TUTORIAL";
    static inline const std::string SCREEN_LAYER_BLOCKER = "SCREEN_LAYER_BLOCKER";
    static inline const std::string SCREEN_LAYER_SYSTEM = "SCREEN_LAYER_SYSTEM";

    using Screen = std::shared_ptr<ui::screen::ScreenBase>;
    using Layer = std::shared_ptr<ui::screen::ScreenLayer>;
    /// Receives the screen that will really be shown, before it is shown.
    using ScreenAvailableCallback = std::function<void(const Screen& screen)>;

    /// The backdrop colour and alpha of the engine settings (modalDefaultColor, modalDefaultAlpha).
    struct ModalDefaults {
        std::uint32_t color = 0x000000;
        double alpha = 0.5;
    };

    explicit ScreenManager(Token);
    ~ScreenManager() override;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    /// The manager; made on first use, and installed as the sprites' screen.
    static ScreenManager& instance();
    /// Takes the layers off the root, disposes them with their screens and forgets the
    /// manager; the next instance() makes a new one. Start-up calls it before the display
    /// framework goes; tests call it in their tear-down.
    static void destroyInstance();
    static bool hasInstance();

    /// Called once at start-up with the setting screenLayers (bottom first). Makes one layer
    /// per name, drawn in that order above each other as children of root.
    void init(platform::display::DisplayObjectContainer& root, const std::vector<std::string>& layerNames,
              ModalDefaults modalDefaults);
    void init(platform::display::DisplayObjectContainer& root, const std::vector<std::string>& layerNames)
    {
        init(root, layerNames, ModalDefaults{});
    }

    /// Updates the current screen of every layer (millis: the tick's elapsed time).
    void update(double millis) override;

    /// At the origin, the display framework stage's current size.
    platform::display::Rectangle bounds() const override;
    bool isScreenLayer(const platform::display::DisplayObject* object) const override;

    // Screen operations: each logs, finds the layer (an unknown name ends it there), names the
    // incoming screen's layer, hands over the screen that becomes available, changes the
    // layer and reapplies the one-backdrop rule.
    void pushScreen(const std::string& layerName, const Screen& screen, ScreenAvailableCallback onScreenAvailable = {});
    void queueScreen(const std::string& layerName, const Screen& screen, ScreenAvailableCallback onScreenAvailable = {});
    void popScreen(const std::string& layerName, const Screen& screen = nullptr);
    void popAllScreens(const std::string& layerName);
    void swapScreen(const std::string& layerName, const Screen& screen, ScreenAvailableCallback onScreenAvailable = {});
    /// Returns whether the layer took toScreen (false for an unknown layer or a fromScreen
    /// that is not in its stack).
    bool swapWithScreen(const std::string& layerName, const Screen& fromScreen, const Screen& toScreen,
                        ScreenAvailableCallback onScreenAvailable = {});

    /// The one-backdrop rule: the topmost layer that should have a backdrop shows it; every
    /// other layer shows none.
    void updateModal();
    /// Forces a backdrop on "SCREEN_LAYER_BLOCKER", invisible when `visible` is false.
    void enableTouchLock(bool visible = true);
    void disableTouchLock();

    /// The layer of that exact name, or null.
    Layer getLayer(const std::string& name) const;
    /// The top screen of the layer, or null.
    Screen getCurrentScreen(const std::string& layerName) const;
    /// The layer's screens that are T or derive from it, top first; empty for an unknown layer.
    template <class T>
    std::vector<std::shared_ptr<T>> getAllScreensWithClass(const std::string& layerName) const
    {
        const Layer layer = getLayer(layerName);
        return layer ? layer->template getAllScreensWithClass<T>() : std::vector<std::shared_ptr<T>>{};
    }
    template <class T>
    bool screenClassIsEnqueuedOnLayer(const std::string& layerName) const
    {
        return !getAllScreensWithClass<T>(layerName).empty();
    }
    template <class T>
    bool screenClassIsEnqueued() const
    {
        for (const auto& [name, layer] : _screenLayers)
            if (!layer->template getAllScreensWithClass<T>().empty())
                return true;
        return false;
    }
    template <class T>
    bool isScreenClassVisible() const
    {
        for (const auto& name : _screenOrder)
            if (std::dynamic_pointer_cast<T>(getCurrentScreen(name)))
                return true;
        return false;
    }
    /// The name of the top active layer, or none.
    std::optional<std::string> getTopLayerName() const;
    /// The name of the topmost layer that should have a backdrop, or none.
    std::optional<std::string> getTopModalLayerName() const;
    /// Maps coordinates of the root into the element's own space.
    platform::display::Matrix getTransformMatrixFromRoot(const platform::display::DisplayObject& element) const;

    /// Layer names from top to bottom.
    const std::vector<std::string>& screenOrder() const { return _screenOrder; }
    bool modalVisible() const { return _modalVisible; }

  private:
    /// The text a screen is written as in the log lines.
    static std::string describe(const Screen& screen);
    void handOver(const Screen& screen, const ScreenAvailableCallback& onScreenAvailable);
    void onScreensChanged(ui::screen::ScreenLayer& layer, const Screen& screen, bool on);
    void onResize(platform::display::Event& event);
    std::optional<std::string> nameOf(const ui::screen::ScreenLayer* layer) const;
    void detachLayers();

    static inline std::shared_ptr<ScreenManager> s_instance;

    platform::display::DisplayObjectContainer* _root = nullptr; // not owned
    std::map<std::string, Layer> _screenLayers;
    std::vector<std::string> _screenOrder;
    bool _modalVisible = true;
    ui::screen::ScreenLayer* _topLayer = nullptr; // one of _screenLayers
    std::uint64_t _callbackCount = 0;
    bool _listensForResize = false;
};

} // namespace tindrel::core
