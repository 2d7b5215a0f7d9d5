/*
 * Supplies the default life cycle of a step: flags and a completion event, with no work of its
 * own. The flags are not serialized, so a restored action counts as never started.
 */
#include "tindrel/core/action/Action.hpp"

#include "tindrel/events/Events.hpp"

namespace tindrel::core::action {

using platform::runtime::Value;

void Action::start()
{
    _running = true;
    _started = true;
}

void Action::pause()
{
    _running = false;
}

void Action::resume()
{
    _running = true;
}

void Action::complete()
{
    dispatchEventWith(events::Events::ACTION_COMPLETE, false, self());
}

Value Action::serialize() const
{
    return Value::map();
}

void Action::deserialize(const Value&) {}

Value Action::self() const
{
    // The cast is needed because a const method only gets a pointer to a const object.
    return Value(std::const_pointer_cast<platform::runtime::Object>(weak_from_this().lock()));
}

} // namespace tindrel::core::action
