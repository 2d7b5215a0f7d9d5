#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Event.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace app {

/// A run of the screen layers for looking at one layout: it files the layout records of a
/// layout file, asks the layout manager for the screen of the file's first layout (a proxy
/// screen when the layout has not been preloaded: it swaps itself for the real screen a tick
/// or two later), pushes it onto "SCREEN_LAYER_DIALOG", pops the real screen a number of
/// game-loop ticks after it became available (never with HOLD_UNTIL_CLOSED), and logs every layer and screen event on the way
/// (the log must be switched on to see them).
///
/// In the game the demo waits until the start-up has loaded everything the game's screens
/// need and shown its first screen; then the layout is either the first one of a layout file
/// (whose records replace the game's records of the same names, so an edited file shows as it
/// is now) or one the game has loaded, named alone ("homeScreen").
///
/// Ownership: the caller keeps the demo until the game loop has stopped ticking (the loop
/// points to it as an updateable). The screen belongs to its layer.
class ScreenDemo : public tindrel::core::IUpdateable {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr int DEFAULT_HOLD_TICKS = 30;
    /// A hold that never pops the screen: it stays until the window is closed, for a person
    /// to look at and play with.
    static constexpr int HOLD_UNTIL_CLOSED = -1;

    /// Sets the screen manager up on `root` when it has no layers yet (the default seven) and
    /// makes it the loop's updateable; throws runtime::Error when the file cannot be read, and
    /// what the static-data store and the layout builder throw for a bad file.
    static std::shared_ptr<ScreenDemo> run(tindrel::core::GameLoop& loop, platform::display::DisplayObjectContainer& root,
                                           const std::string& layoutFile, int holdTicks = DEFAULT_HOLD_TICKS);
    /// The demo in the running game: nothing happens until `ready` says so on a tick. A path
    /// (anything ending in ".json" or naming a file) must be a readable file at once (the
    /// errors of DataFile::read); a bad file or a layout that builds no screen found later
    /// ends the run with status 1 and leaves its text in error().
    static std::shared_ptr<ScreenDemo> runWhenReady(tindrel::core::GameLoop& loop, const std::string& layout,
                                                    std::function<bool()> ready, int holdTicks = DEFAULT_HOLD_TICKS);

    ScreenDemo(Token, tindrel::core::GameLoop& loop, int holdTicks);
    ~ScreenDemo() override;
    ScreenDemo(const ScreenDemo&) = delete;
    ScreenDemo& operator=(const ScreenDemo&) = delete;

    void update(double millis) override;

    /// Whether the screen has been pushed and popped again.
    bool popped() const { return _popped; }
    /// Why the demo ended the run, or empty.
    const std::string& error() const { return _error; }

  private:
    void onScreenEvent(platform::display::Event& event);
    platform::display::EventListener listener();
    /// Files the layout's records when it is a file, then builds and pushes its screen.
    void push();

    tindrel::core::GameLoop& _loop;
    int _ticksLeft;
    bool _popped = false;
    std::string _layout;          // a layout file's path, or a loaded layout's name
    bool _layoutIsFile = true;
    std::function<bool()> _ready; // empty once the screen has been pushed
    std::string _error;
    tindrel::core::ScreenManager::Screen _screen; // until it is popped
};

} // namespace app
