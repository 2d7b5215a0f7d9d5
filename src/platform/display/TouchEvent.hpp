#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/Touch.hpp"

namespace platform::display {

class DisplayObject;

/// The record of a "touch" event: every touch currently on the stage, of which at least one
/// changed. It bubbles from the target of each changed touch; a listener asks for the touches
/// that concern it with getTouch or getTouches.
class TouchEvent : public Event {
public:
    static inline const std::string TOUCH = "touch";

    TouchEvent(std::vector<std::shared_ptr<Touch>> touches, bool shiftKey = false, bool ctrlKey = false);

    const std::vector<std::shared_ptr<Touch>>& touches() const { return _touches; }
    /// The touches whose bubble chain holds `target` (their target, or a container it lay in
    /// when the touch began), of that phase (any when empty).
    std::vector<std::shared_ptr<Touch>> getTouches(const DisplayObject* target, const std::string& phase = "") const;
    /// The first such touch, or null.
    std::shared_ptr<Touch> getTouch(const DisplayObject* target, const std::string& phase = "") const;
    /// Whether any touch concerns `target`.
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

    bool shiftKey() const { return _shiftKey; }
    bool ctrlKey() const { return _ctrlKey; }
    /// The latest timestamp of the touches.
    double timestamp() const { return _timestamp; }

private:
    std::vector<std::shared_ptr<Touch>> _touches;
    bool _shiftKey;
    bool _ctrlKey;
    double _timestamp = 0;
};

} // namespace platform::display
