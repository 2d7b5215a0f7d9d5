/*
 * The root of the display tree: it broadcasts the passing of time, announces size changes and
 * answers hit tests for its area.
 */
#include "platform/display/Stage.hpp"

#include "platform/display/Event.hpp"

namespace platform::display {

// Only the 24 colour bits are kept, so 0xFF336699 becomes 0x336699.
Stage::Stage(double width, double height, std::uint32_t color) : _width(width), _height(height), _color(color & 0xFFFFFF)
{
}

void Stage::advanceTime(double seconds)
{
    broadcastEventWith(Event::ENTER_FRAME, seconds);
}

void Stage::dispatchResize(double width, double height)
{
    dispatchEventWith(Event::RESIZE, false, runtime::Value::map({{"width", width}, {"height", height}}));
}

DisplayObject* Stage::hitTest(const Point& localPoint, bool forTouch)
{
    if (forTouch && (!visible() || !touchable()))
        return nullptr;
    // The right and bottom edges lie outside: a width of 320 accepts x from 0 to just below 320.
    if (localPoint.x < 0 || localPoint.x >= _width || localPoint.y < 0 || localPoint.y >= _height)
        return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(localPoint, forTouch))
        return hit;
    // A point that no child claims still hits the stage itself.
    return this;
}

} // namespace platform::display
