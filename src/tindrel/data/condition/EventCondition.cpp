/*
 * Ties a condition to one event on the global bus. Adding listeners stores the owner's callback
 * and registers onEvent, which then calls that callback for each event until the listener is
 * removed or the condition is destroyed.
 */
#include "tindrel/data/condition/EventCondition.hpp"

#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::data::condition {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using events::GlobalEventBus;

EventCondition::EventCondition(Value params) : Condition(std::move(params)) {}

EventCondition::~EventCondition()
{
    // The listener is bound to this object, so it must leave the bus before the object goes.
    if (_listening)
        GlobalEventBus::removeEventListener(eventId(), listener());
}

EventListener EventCondition::listener()
{
    return EventListener::member(this, &EventCondition::onEvent);
}

std::string EventCondition::eventId() const
{
    // Read again for adding and for removing, so the params' id must stay the same while
    // listening.
    return _data.get("eventId").toString();
}

void EventCondition::addEventListeners(const ChangeCallback& callback)
{
    // One callback is held at a time; a later call replaces it.
    _callback = callback;
    GlobalEventBus::addEventListener(eventId(), listener());
    _listening = true;
}

void EventCondition::removeEventListeners(const ChangeCallback&)
{
    GlobalEventBus::removeEventListener(eventId(), listener());
    _listening = false;
}

void EventCondition::onEvent(Event&)
{
    // Copy: the callback may replace itself through addEventListeners.
    const ChangeCallback callback = _callback;
    callback();
}

} // namespace tindrel::data::condition
