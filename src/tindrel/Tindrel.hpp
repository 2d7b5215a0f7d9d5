#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/TimerQueue.hpp"

namespace platform::display {
class Event;
class Framework;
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

    /// Lays the display out for the native stage's size; a stage without width or height
    /// changes nothing.
    void onResize();

    /// Restarts the application: the settings' `reloadApplicationFunction` when set, else an
    /// exit of the running application on mobile.
    static void reloadApplication();

protected:
    virtual void init();
    virtual void initializeStage();
    virtual void initializeDisplayFramework();
    virtual void onRootCreated(platform::display::Event& event);
    /// Handles an error that escaped a frame, a timer or an input callback; answers whether it
    /// was handled (the runtime then goes on). Here: the error is dropped.
    virtual bool onUncaughtError(const std::exception& error);

    TindrelProperties& _properties;
    PlatformProperties& _platformProperties;
    platform::runtime::Application& _application;

private:
    GameClass _gameClass;
    std::unique_ptr<platform::display::Framework> _displayFramework;
    std::shared_ptr<EngineRoot> _root;
    bool _handlesUncaughtErrors = false;
    std::optional<platform::runtime::TimerQueue::TimerId> _resizeTimer;
};

} // namespace tindrel
