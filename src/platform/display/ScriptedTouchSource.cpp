/*
 * Plays a list of timed touches into the touch processor. The constructor checks and sorts the
 * entries, and advanceTime then moves a cursor through them, so each is handed over once.
 */
#include "platform/display/ScriptedTouchSource.hpp"

#include <algorithm>

#include "platform/display/TouchPhase.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

ScriptedTouchSource::ScriptedTouchSource(std::vector<ScriptedTouch> touches) : _touches(std::move(touches))
{
    // Stationary is refused as well, although it is a valid phase elsewhere.
    for (const auto& t : _touches)
        if (!TouchPhase::isValid(t.phase) || t.phase == TouchPhase::STATIONARY)
            throw runtime::Error("Invalid touch phase [" + t.phase + "]");
    // The cursor in advanceTime stops at the first entry not yet due, so it relies on this order.
    // Stability keeps a "began" ahead of an "ended" given after it for the same time.
    std::ranges::stable_sort(_touches, {}, &ScriptedTouch::time);
}

ScriptedTouchSource ScriptedTouchSource::fromValue(const runtime::Value& script)
{
    if (!script.isList())
        throw runtime::DataError("A touch script must be a list");
    std::vector<ScriptedTouch> touches;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const runtime::Value entry = script.at(i);
        if (!entry.isMap() || !entry.get("phase").isString() || !entry.get("x").isNumber() || !entry.get("y").isNumber())
            throw runtime::DataError("Invalid touch script entry [" + std::to_string(i) + "]");
        touches.push_back({entry.get("time").toNumber(), static_cast<int>(entry.get("id").toInt()),
                           entry.get("phase").asString(), entry.get("x").toNumber(), entry.get("y").toNumber()});
    }
    return ScriptedTouchSource(std::move(touches));
}

void ScriptedTouchSource::advanceTime(double seconds, TouchProcessor& processor)
{
    _elapsedTime += seconds;
    // The tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to slightly less
    // than 1, yet an entry at 1.0 is due. A long step hands over several entries at once.
    while (_next < _touches.size() && _touches[_next].time <= _elapsedTime + 1e-9) {
        const auto& t = _touches[_next++];
        processor.enqueue(t.id, t.phase, t.x, t.y);
    }
}

} // namespace platform::display
