#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace platform::display {

class TouchProcessor;

/// One entry of a touch script: at `time` seconds after the script starts, touch `id` takes
/// `phase` at stage coordinates (x, y).
struct ScriptedTouch {
    double time = 0;
    int id = 0;
    std::string phase;
    double x = 0;
    double y = 0;
};

/// A list of timed touches that feeds the touch processor as real input would, for tests and
/// headless runs. The framework advances it before it processes touches in each frame.
class ScriptedTouchSource {
public:
    /// Entries are played in time order (entries of equal time in the given order). Throws
    /// runtime::Error "Invalid touch phase [phase]" for a phase other than "began", "moved",
    /// "ended" or "hover".
    explicit ScriptedTouchSource(std::vector<ScriptedTouch> touches);

    /// Reads a list of records {"time", "id", "phase", "x", "y"} ("id" defaults to 0, "time"
    /// to 0). Throws runtime::DataError for anything else than a list of such records.
    static ScriptedTouchSource fromValue(const runtime::Value& script);

    /// Moves the script's clock on and hands every entry now due to the processor.
    void advanceTime(double seconds, TouchProcessor& processor);
    /// Whether every entry has been handed over.
    bool isFinished() const { return _next >= _touches.size(); }
    double elapsedTime() const { return _elapsedTime; }

private:
    std::vector<ScriptedTouch> _touches;
    std::size_t _next = 0;
    double _elapsedTime = 0;
};

} // namespace platform::display
