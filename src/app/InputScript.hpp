#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// A script of pointer input for the running game: taps, drags and pointer moves, each at a
/// game-loop tick, aimed at a point of the stage or at a display object named by its path from
/// a screen ("botSelectionScreen.selectBtn"). It is read from a text file, one action a line:
///
///     # comments and blank lines are skipped
///     TICK tap TARGET
///     TICK move TARGET
///     TICK drag TARGET TARGET [TARGET ...] [every N]
///     TICK resize WIDTH HEIGHT
///     TICK away MILLIS
///     TICK context-lost
///
/// A TARGET is a stage point "X,Y" or a path of widget ids joined by dots, whose first id is a
/// screen on one of the layers (or any widget of the top screens) and each next one a widget
/// somewhere inside the one before. A drag presses at its first target, moves through the others
/// N ticks apart (2 by default) and lets go at the last. The last three are what a window goes
/// through: it is resized to WIDTH by HEIGHT pixels; it loses the focus and gets it back MILLIS
/// milliseconds of the runtime's clock later (the game loop stands still meanwhile, so the
/// script's ticks do too); its GL context is lost and made anew.
class InputScript {
  public:
    /// One place the pointer goes: a stage point, or the middle of a display object.
    struct Target {
        std::optional<std::string> path;
        double x = 0;
        double y = 0;
        /// The target as the script gives it.
        std::string describe() const;
    };
    enum class Kind { Tap, Move, Drag, Resize, Away, ContextLost };
    struct Action {
        std::int64_t tick = 0;
        Kind kind = Kind::Tap;
        std::vector<Target> targets;
        int ticksBetweenTargets = 2;
        /// Resize: the window's new size in pixels; Away: the milliseconds without the focus.
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::int64_t millis = 0;
        /// The script's line, for errors.
        int line = 0;
    };

    /// The format as --help says it.
    static const char* const FORMAT;

    /// Reads and parses a script file; throws platform::runtime::Error "Cannot read FILE" when it
    /// cannot be read and the errors of parse.
    static InputScript read(const std::string& file);
    /// Throws platform::runtime::Error "SOURCE line N: ..." for a line that is not an action.
    static InputScript parse(const std::string& text, const std::string& source);

    /// The actions in the order of their ticks (a stable sort of the lines).
    const std::vector<Action>& actions() const { return _actions; }
    const std::string& source() const { return _source; }

  private:
    std::vector<Action> _actions;
    std::string _source;
};

} // namespace app
