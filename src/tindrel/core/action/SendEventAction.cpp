/*
 * Dispatches one event on the global bus before starting and completing, so listeners have already
 * run when the next step of a queue gets its turn.
 */
#include "tindrel/core/action/SendEventAction.hpp"

#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::core::action {

using platform::runtime::Value;

SendEventAction::SendEventAction(std::string eventId, bool bubbles, Value data)
    : _eventId(std::move(eventId)), _bubbles(bubbles), _data(std::move(data))
{
}

void SendEventAction::start()
{
    events::GlobalEventBus::dispatchEventWith(_eventId, _bubbles, _data);
    Action::start();
    complete();
}

} // namespace tindrel::core::action
