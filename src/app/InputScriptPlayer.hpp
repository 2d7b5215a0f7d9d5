#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.hpp"
#include "platform/display/Point.hpp"
#include "tindrel/core/IUpdateable.hpp"

struct SDL_Window;

namespace platform::display {
class Framework;
}
namespace platform::runtime {
class Application;
}

namespace app {

/// Plays an input script into the running game as a player's mouse would: on the ticks the
/// script names it queues SDL mouse events (a move, the left button pressed, moves with it held,
/// the button let go), which the runtime delivers as any other input. A widget path is looked up
/// on the screen layers at the tick it is used; one that names nothing ends the run with status 1
/// and its text in error().
///
/// Ownership: the caller keeps the player until the game loop has stopped ticking (the loop
/// points to it as an updateable); the framework and the application outlive it.
class InputScriptPlayer : public tindrel::core::IUpdateable {
  public:
    /// `tick` gives the game-loop tick the run is at, counted as --screenshot-at counts it.
    InputScriptPlayer(const InputScript& script, platform::display::Framework& framework,
                      platform::runtime::Application& application, std::function<std::int64_t()> tick);

    void update(double millis) override;

    /// Why the player ended the run, or empty.
    const std::string& error() const { return _error; }
    /// Whether every event of the script has been queued.
    bool done() const { return _next >= _events.size(); }

    /// The middle of the widget at `path` in stage coordinates, or none: the first id names a
    /// screen of a layer (top layer first) or a widget of the layers' top screens, each next id
    /// a widget inside the one before. Widgets are found by id at any depth, nearest first.
    static std::optional<platform::display::Point> locate(const std::string& path);

    /// What the left button does with a pointer event: nothing (a move), goes down, stays held
    /// (a drag) or is let go.
    enum class Press { None, Down, Held, Up };
    /// A stage point in the window's pixels: the inverse of the input's window-to-stage mapping.
    static platform::display::Point windowPoint(platform::display::Framework& framework,
                                                const platform::display::Point& onStage);
    /// Queues the SDL events of one pointer event at a window point: a motion, and the button's
    /// press or release.
    static void pushMouse(const platform::display::Point& window, Press press);

  private:
    /// One SDL event to queue: the pointer at a point between two targets of an action.
    struct Event {
        std::int64_t tick = 0;
        std::size_t action = 0;
        std::size_t from = 0;
        std::size_t to = 0;
        double fraction = 0;
        Press press = Press::None;
    };

    std::optional<platform::display::Point> windowPointOf(const InputScript::Target& target);
    /// Resize, away and context-lost: what the window goes through.
    void window(const InputScript::Action& action);
    static void pushWindowEvent(SDL_Window* window, std::uint8_t type, int data1, int data2);
    void queue(const Event& event);

    InputScript _script;
    platform::display::Framework& _framework;
    platform::runtime::Application& _application;
    std::function<std::int64_t()> _tick;
    std::vector<Event> _events; // in tick order
    std::size_t _next = 0;
    std::string _error;
};

} // namespace app
