/*
 * Holds a subscription on the global event bus from start() until a matching event, dispose(), a
 * restart or destruction ends it. start() copies the event name into _listeningTo, and
 * stopListening() unsubscribes by that copy, so deserialize() can replace _eventId during a wait
 * without losing track of the handler. stopListening() then clears the copy, which makes repeated
 * calls harmless.
 */
#include "tindrel/core/action/WaitForEventAction.hpp"

#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::core::action {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using events::GlobalEventBus;

WaitForEventAction::WaitForEventAction(std::string eventId, Value conditions)
    : _eventId(std::move(eventId)), _conditions(conditions.isMap() ? std::move(conditions) : Value::map())
{
}

WaitForEventAction::~WaitForEventAction()
{
    stopListening();
}

EventListener WaitForEventAction::listener()
{
    return EventListener::member(this, &WaitForEventAction::onEvent);
}

void WaitForEventAction::start()
{
    // A second start() first drops the earlier subscription, under the name it was made with.
    stopListening();
    _listeningTo = _eventId;
    GlobalEventBus::addEventListener(_listeningTo, listener());
    Action::start();
}

void WaitForEventAction::stopListening()
{
    if (_listeningTo.empty())
        return;
    GlobalEventBus::removeEventListener(_listeningTo, listener());
    _listeningTo.clear();
}

bool WaitForEventAction::matches(const Event& event) const
{
    if (!_conditions.isMap())
        return true;
    for (const auto& [name, wanted] : _conditions.asMap())
        if (!Value::looseEquals(event.data().get(name), wanted))
            return false;
    return true;
}

void WaitForEventAction::onEvent(Event& event)
{
    if (!matches(event))
        return;
    // Unsubscribing comes before complete(), so a restart made from inside complete() keeps its
    // new subscription.
    stopListening();
    complete();
}

Value WaitForEventAction::serialize() const
{
    return Value::map({{"eventId", _eventId}, {"conditions", _conditions}});
}

void WaitForEventAction::deserialize(const Value& data)
{
    _eventId = data.get("eventId").isNull() ? std::string() : data.get("eventId").toString();
    _conditions = data.get("conditions").isMap() ? data.get("conditions") : Value::map();
}

void WaitForEventAction::dispose()
{
    stopListening();
}

} // namespace tindrel::core::action
