/*
 * Builds the touch record for one round of dispatch and answers, in the order of its touch list,
 * which touches concern an object in a given phase.
 */
#include "platform/display/TouchEvent.hpp"

#include <algorithm>

namespace platform::display {

TouchEvent::TouchEvent(std::vector<std::shared_ptr<Touch>> touches, bool shiftKey, bool ctrlKey)
    : Event(TOUCH, true), _touches(std::move(touches)), _shiftKey(shiftKey), _ctrlKey(ctrlKey)
{
    // The member starts at 0, so an empty list leaves the event's timestamp at 0.
    for (const auto& t : _touches)
        _timestamp = std::max(_timestamp, t->timestamp());
}

std::vector<std::shared_ptr<Touch>> TouchEvent::getTouches(const DisplayObject* target, const std::string& phase) const
{
    std::vector<std::shared_ptr<Touch>> found;
    for (const auto& t : _touches)
        if ((phase.empty() || t->phase() == phase) && t->isTouching(target))
            found.push_back(t);
    return found;
}

std::shared_ptr<Touch> TouchEvent::getTouch(const DisplayObject* target, const std::string& phase) const
{
    for (const auto& t : _touches)
        if ((phase.empty() || t->phase() == phase) && t->isTouching(target))
            return t;
    return nullptr;
}

} // namespace platform::display
