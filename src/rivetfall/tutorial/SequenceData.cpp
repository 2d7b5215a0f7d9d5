/*
 * Turns the "actions" list of a record into live action objects and hands them one by one to a
 * queue that the caller supplies.
 */
#include "rivetfall/tutorial/SequenceData.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace rivetfall::tutorial {

void SequenceData::enqueueToActionQueue(tindrel::core::action::ActionQueue& queue) const
{
    const auto actions = data().get("actions");
    if (!actions.isList())
        return;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        auto action = std::dynamic_pointer_cast<tindrel::core::action::Action>(
            tindrel::Engine::objectConstructor().create(actions.at(i)));
        if (!action)
            throw platform::runtime::Error("Object with classType [" + actions.at(i).get("classType").toString() +
                                           "] is not an action.");
        // Queued as soon as it is built, so when a later descriptor throws, the actions before it
        // are already in the queue.
        queue.enqueueAction(std::move(action));
    }
}

} // namespace rivetfall::tutorial
