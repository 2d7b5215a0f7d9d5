#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::display {
class Event;
class Texture;
} // namespace platform::display

namespace platform::runtime {
class Clock;
class TimerQueue;
} // namespace platform::runtime

namespace tindrel {

class PlatformProperties;
class TindrelProperties;

namespace core {
class GameLoop;
class ObjectConstructor;
} // namespace core

/// The engine's root: the root object of the GPU display list, parent of the screen layers, and
/// the owner of the engine-wide services that every part reaches through its static accessors
/// (the engine settings, the game loop and the object constructor). The display framework makes
/// one at start-up and init() creates the services; tests may install their own instead.
class Engine : public platform::display::DisplayObjectContainer {
public:
    /// The asset manager's set-up, given `createMipMaps`; init() calls it after the screen
    /// layers exist and before the game loop. None: nothing to set up.
    using AssetManagerInitializer = std::function<void(bool createMipMaps)>;

    /// The clock and the timers drive the game loop that init() creates; both must outlive
    /// the engine.
    Engine(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers);
    ~Engine() override;

    /// Creates, in this order, the object constructor named by `objectConstructorClass`, the
    /// screen layers under this root, the asset manager's set-up and the game loop with the
    /// screen manager as its first updateable; then listens for "resize" and the reloading of
    /// textures. `background` (the splash as a texture, or null) is for the game's root to show.
    /// Throws Error when the settings are not installed.
    virtual void init(std::shared_ptr<platform::display::Texture> background);
    virtual void onResize() {}
    /// While textures are reloaded the framework stops (rendering suspended) and the loop rests.
    virtual void onContextReloadingStarted();
    virtual void onContextReloadingFinished();
    /// In the background, only with `pauseWhenSentToBackground`: the same pause.
    virtual void onAppActivate();
    virtual void onAppDeactivate();

    /// The loop init() created, or null before.
    core::GameLoop* ownGameLoop() const { return _gameLoop.get(); }

    static void setAssetManagerInitializer(AssetManagerInitializer initializer)
    {
        s_assetManagerInitializer = std::move(initializer);
    }
    /// The colour of the framework's stage (when a framework runs) and of the native stage.
    static void setBgColor(std::uint32_t color);

    /// The engine settings, or null before start-up. Parts that follow a setting read it here
    /// at each use rather than keeping a copy.
    static TindrelProperties* properties() { return s_properties; }
    /// Not owned: whoever installs the settings keeps them alive until it installs null.
    static void setProperties(TindrelProperties* properties) { s_properties = properties; }

    /// The platform record, or null before start-up.
    static PlatformProperties* platformProperties() { return s_platformProperties; }
    /// Not owned: whoever installs the record keeps it alive until it installs null.
    static void setPlatformProperties(PlatformProperties* properties) { s_platformProperties = properties; }

    /// The running game loop, or null before start-up.
    static core::GameLoop* gameLoop() { return s_gameLoop; }
    /// Not owned: whoever installs the loop keeps it alive until it installs null.
    static void setGameLoop(core::GameLoop* loop) { s_gameLoop = loop; }

    /// The object constructor; throws Error when none is installed.
    static core::ObjectConstructor& objectConstructor();
    static const std::shared_ptr<core::ObjectConstructor>& objectConstructorPtr() { return s_objectConstructor; }
    static void setObjectConstructor(std::shared_ptr<core::ObjectConstructor> constructor);
    /// Builds an object descriptor with the installed object constructor. Code that must not
    /// see the registry's headers (the game's rules) builds its data-driven objects here.
    static std::shared_ptr<platform::runtime::Object> createObject(const platform::runtime::Value& descriptor);

private:
    void onResizeEvent(platform::display::Event& event);
    void onContextReloadingStartedEvent(platform::display::Event& event);
    void onContextReloadingFinishedEvent(platform::display::Event& event);
    void pause();
    void resume();

    const platform::runtime::Clock& _clock;
    platform::runtime::TimerQueue* _timers;
    std::unique_ptr<core::GameLoop> _gameLoop;
    bool _listening = false;

    static inline AssetManagerInitializer s_assetManagerInitializer;
    static inline TindrelProperties* s_properties = nullptr;
    static inline PlatformProperties* s_platformProperties = nullptr;
    static inline core::GameLoop* s_gameLoop = nullptr;
    static inline std::shared_ptr<core::ObjectConstructor> s_objectConstructor;
};

} // namespace tindrel
