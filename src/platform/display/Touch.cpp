#include "platform/display/Touch.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {

namespace {

Point toSpace(const DisplayObject* space, double x, double y)
{
    return space ? space->globalToLocal({x, y}) : Point{x, y};
}

} // namespace

Point Touch::getLocation(const DisplayObject* space) const
{
    return toSpace(space, _globalX, _globalY);
}

Point Touch::getPreviousLocation(const DisplayObject* space) const
{
    return toSpace(space, _previousGlobalX, _previousGlobalY);
}

Point Touch::getMovement(const DisplayObject* space) const
{
    return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const
{
    const auto target = _target.lock();
    if (!target || !object)
        return false;
    for (const DisplayObject* o = target.get(); o; o = o->parent())
        if (o == object)
            return true;
    return false;
}

} // namespace platform::display
