#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"

namespace rivetfall::ui::screen::game {

/// Whether the touch event ends a touch of the widget with the finger still over it: what
/// presses a meter.
inline bool touchReleasedOver(platform::display::Event& event, platform::display::DisplayObject& widget)
{
    auto& touchEvent = static_cast<platform::display::TouchEvent&>(event);
    const auto touch = touchEvent.getTouch(&widget, platform::display::TouchPhase::ENDED);
    return touch && widget.hitTest(touch->getLocation(&widget), true);
}

} // namespace rivetfall::ui::screen::game
