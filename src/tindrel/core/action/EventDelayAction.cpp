/*
 * Holds a queue step open until a chosen event arrives. start() registers the listener and yields;
 * the event ends the yield, removes the listener and completes the step, while dispose() and the
 * destructor remove it if the event never came.
 */
#include "tindrel/core/action/EventDelayAction.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::core::action {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;

EventDelayAction::EventDelayAction(std::shared_ptr<platform::display::EventDispatcher> target, std::string type)
    : _target(target), _type(std::move(type))
{
    if (!target)
        throw platform::runtime::Error("EventDelayAction needs a target");
}

EventDelayAction::~EventDelayAction()
{
    stopListening();
}

EventListener EventDelayAction::listener()
{
    // Built anew on each call from the same object and method, which is what lets removal match
    // the earlier registration.
    return EventListener::member(this, &EventDelayAction::onEvent);
}

void EventDelayAction::start()
{
    Action::start();
    if (auto target = _target.lock())
        target->addEventListener(_type, listener());
    yield();
}

void EventDelayAction::stopListening()
{
    if (auto target = _target.lock())
        target->removeEventListener(_type, listener());
}

void EventDelayAction::onEvent(Event&)
{
    unyield();
    stopListening();
    complete();
}

void EventDelayAction::dispose()
{
    stopListening();
}

} // namespace tindrel::core::action
