#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Event.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace app {

/// A headless run of the screen layers: it files the layout records of a layout file, asks
/// the layout manager for the screen of the file's first layout (a proxy screen, since the
/// layout has not been preloaded: it swaps itself for the real screen a tick or two later),
/// pushes it onto "SCREEN_LAYER_DIALOG", pops the real screen a number of game-loop ticks
/// after it became available, and logs every layer and screen event on the way (the log must
/// be switched on to see them).
///
/// Ownership: the caller keeps the demo until the game loop has stopped ticking (the loop
/// points to it as an updateable). The screen belongs to its layer.
class ScreenDemo : public tindrel::core::IUpdateable {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr int DEFAULT_HOLD_TICKS = 30;

    /// Sets the screen manager up on `root` when it has no layers yet (the default seven) and
    /// makes it the loop's updateable; throws runtime::Error when the file cannot be read, and
    /// what the static-data store and the layout builder throw for a bad file.
    static std::shared_ptr<ScreenDemo> run(tindrel::core::GameLoop& loop, platform::display::DisplayObjectContainer& root,
                                           const std::string& layoutFile, int holdTicks = DEFAULT_HOLD_TICKS);

    ScreenDemo(Token, tindrel::core::GameLoop& loop, int holdTicks);
    ~ScreenDemo() override;
    ScreenDemo(const ScreenDemo&) = delete;
    ScreenDemo& operator=(const ScreenDemo&) = delete;

    void update(double millis) override;

    /// Whether the screen has been pushed and popped again.
    bool popped() const { return _popped; }

  private:
    void onScreenEvent(platform::display::Event& event);
    platform::display::EventListener listener();

    tindrel::core::GameLoop& _loop;
    int _ticksLeft;
    bool _popped = false;
    tindrel::core::ScreenManager::Screen _screen; // until it is popped
};

} // namespace app
