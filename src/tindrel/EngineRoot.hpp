#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {
class Event;
class Framework;
class Texture;
} // namespace platform::display

namespace platform::runtime {
class Clock;
class TimerQueue;
} // namespace platform::runtime

namespace tindrel {

namespace core {
class GameLoop;
}
namespace ui::native {
class BasicDialog;
}

/// The engine's root object of the GPU display list and the parent of the screen layers. The
/// display framework makes it at start-up; its init() creates the engine-wide services that
/// Engine hands out. The root owns the game loop it creates; the game's root derives from it.
class EngineRoot : public platform::display::DisplayObjectContainer {
public:
    /// Chooses the social platform that Engine hands out. The clock and the timers drive the
    /// game loop that init() creates; both must outlive the root.
    EngineRoot(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers);
    ~EngineRoot() override;

    /// Creates, in this order, the object constructor named by `objectConstructorClass`, the
    /// screen layers under this root, the asset manager's set-up and the game loop with the
    /// screen manager as its first updateable; then, with neither `handleLostContext` nor
    /// `reloadTexturesAfterContextLost`, reloads the application when the GPU context is made
    /// anew; listens for "resize" and the reloading of textures. `background` (the splash as a texture, or null) is for the game's root to show.
    /// Throws Error when the settings are not installed.
    virtual void init(std::shared_ptr<platform::display::Texture> background);
    virtual void onResize() {}
    /// While textures are reloaded the framework stops (rendering suspended) and the loop rests.
    virtual void onContextReloadingStarted();
    virtual void onContextReloadingFinished();
    /// In the background, only with `pauseWhenSentToBackground`: the same pause. The two pauses
    /// add up: the framework and the loop run again only once neither holds, so textures that
    /// finish reloading while the application is in the background leave the game resting.
    virtual void onAppActivate();
    virtual void onAppDeactivate();

    /// Shows a message box on the running framework's native overlay, centred on the design
    /// stage, after hiding the one shown before: dimmed and blocking touches with `blockInput`,
    /// closed by a tap without. Throws Error when no framework runs.
    static std::shared_ptr<ui::native::BasicDialog> showMessage(const std::string& message, bool blockInput = true);
    /// Closes the message box shown last, if it is still on the overlay.
    static void hideMessage();

    /// The loop init() created, or null before.
    core::GameLoop* gameLoop() const { return _gameLoop.get(); }

private:
    void onResizeEvent(platform::display::Event& event);
    void onContextCreated(platform::display::Event& event);
    void onContextReloadingStartedEvent(platform::display::Event& event);
    void onContextReloadingFinishedEvent(platform::display::Event& event);
    /// Stops the framework and rests the loop while a pause holds; starts them once none does.
    void applyPauses();

    const platform::runtime::Clock& _clock;
    platform::runtime::TimerQueue* _timers;
    std::unique_ptr<core::GameLoop> _gameLoop;
    bool _listening = false;
    bool _reloadingTextures = false;
    bool _inBackground = false; // counted only with pauseWhenSentToBackground
    bool _paused = false;
    platform::display::Framework* _contextFramework = nullptr; // listened to for a recreated context

    static inline std::shared_ptr<ui::native::BasicDialog> s_currentMessage;
};

} // namespace tindrel
