#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/TimerQueue.hpp"

namespace platform::display {
class Event;
class Framework;
class NativeBitmap;
class Texture;
} // namespace platform::display

namespace platform::runtime {
class Application;
class Clock;
} // namespace platform::runtime

namespace tindrel {

class EngineRoot;
class PlatformProperties;
class TindrelProperties;

/// The engine's start-up: installs the two records where every part reads them, sets up the
/// logger and the uncaught-error policy, follows the native stage, and creates the display
/// framework with the game's root class; once the framework has made the root it runs the
/// root's init and starts the framework. It owns the framework (and through it the root); the
/// records and the application must outlive it.
class Tindrel {
public:
    /// Makes the game's root; the framework calls it once, with the application's clock and
    /// timers for the root's game loop.
    using GameClass =
        std::function<std::shared_ptr<EngineRoot>(const platform::runtime::Clock&, platform::runtime::TimerQueue*)>;

    static constexpr std::int64_t RESIZE_AGAIN_AFTER_MILLIS = 100;

    Tindrel(TindrelProperties& properties, PlatformProperties& platformProperties, GameClass gameClass,
            platform::runtime::Application& application);
    virtual ~Tindrel();
    Tindrel(const Tindrel&) = delete;
    Tindrel& operator=(const Tindrel&) = delete;

    platform::display::Framework& displayFramework() { return *_displayFramework; }
    /// The game's root once the framework has made it, or null.
    EngineRoot* root() const { return _root.get(); }
    /// The splash on the native overlay, from start-up until the root is made; or null.
    platform::display::NativeBitmap* splash() const { return _background.get(); }
    /// The custom context menu's entries, caption and link, in key order; empty without one.
    const std::vector<std::pair<std::string, std::string>>& contextMenu() const { return _contextMenu; }

    /// Lays the display out for the native stage's size; a stage without width or height
    /// changes nothing.
    virtual void onResize();

    /// Restarts the application: the settings' `reloadApplicationFunction` when set, else an
    /// exit of the running application, on a desktop too (there is no hosting page to reload).
    static void reloadApplication();

protected:
    virtual void init();
    virtual void initializeStage();
    /// Only with `useCustomContextMenu`: one entry per key of `customContextMenuItems`. This
    /// runtime has no native context menu to show them in, so the entries are only kept.
    virtual void initializeContextMenu();
    virtual void initializeDisplayFramework();
    virtual void onRootCreated(platform::display::Event& event);
    /// Handles an error that escaped a frame, a timer or an input callback; answers whether it
    /// was handled (the runtime then goes on). Here: the error is dropped.
    virtual bool onUncaughtError(const std::exception& error);

    TindrelProperties& _properties;
    PlatformProperties& _platformProperties;
    platform::runtime::Application& _application;

private:
    void showSplash();
    /// The splash's pixels as a texture at the settings' scale factor, which is not refilled
    /// after a lost context; the bitmap then leaves the overlay and its pixels are freed.
    std::shared_ptr<platform::display::Texture> takeSplashAsTexture();

    GameClass _gameClass;
    std::shared_ptr<platform::display::NativeBitmap> _background;
    std::vector<std::pair<std::string, std::string>> _contextMenu;
    std::unique_ptr<platform::display::Framework> _displayFramework;
    std::shared_ptr<EngineRoot> _root;
    bool _handlesUncaughtErrors = false;
    std::optional<platform::runtime::TimerQueue::TimerId> _resizeTimer;
};

} // namespace tindrel
