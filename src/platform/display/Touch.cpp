/*
 * Converts a touch's stored stage positions into the space of an object, and keeps its target and
 * the containers above it as weak links recorded in setTarget. Queries lock those links when
 * asked, so later changes to the tree do not alter the chain and vanished objects drop out.
 */
#include "platform/display/Touch.hpp"

#include <algorithm>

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
    // Both points use the space's present transformation, so motion of the space itself does not
    // count.
    return getLocation(space) - getPreviousLocation(space);
}

std::vector<std::shared_ptr<DisplayObject>> Touch::bubbleChain() const
{
    std::vector<std::shared_ptr<DisplayObject>> chain;
    chain.reserve(_bubbleChain.size());
    for (const auto& link : _bubbleChain)
        if (auto o = link.lock())
            chain.push_back(std::move(o));
    return chain;
}

bool Touch::isTouching(const DisplayObject* object) const
{
    // Without this, null would match a link whose object is gone, since that locks to null.
    if (!object)
        return false;
    return std::ranges::any_of(_bubbleChain, [object](const auto& link) { return link.lock().get() == object; });
}

void Touch::setTarget(const std::shared_ptr<DisplayObject>& target)
{
    _target = target;
    _bubbleChain.clear();
    for (DisplayObject* o = target.get(); o; o = o->parent())
        _bubbleChain.push_back(o->self());
}

} // namespace platform::display
