#pragma once
#include <string>

#include "platform/display/Event.hpp"

namespace platform::display {

/// The record of a "mouseWheel" notice, dispatched on the stage (not bubbling): how far the
/// wheel turned (positive away from the user, in lines) and where the pointer is on the
/// stage. A listener that handles it can stop it from reaching the others.
class MouseWheelEvent : public Event {
public:
    static inline const std::string MOUSE_WHEEL = "mouseWheel";

    MouseWheelEvent(int delta, double stageX, double stageY)
        : Event(MOUSE_WHEEL, false), _delta(delta), _stageX(stageX), _stageY(stageY)
    {
    }

    int delta() const { return _delta; }
    double stageX() const { return _stageX; }
    double stageY() const { return _stageY; }

private:
    int _delta;
    double _stageX;
    double _stageY;
};

} // namespace platform::display
