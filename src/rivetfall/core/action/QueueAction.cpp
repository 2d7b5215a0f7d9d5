/*
 * Builds its child actions from data at construction and, at each start, appends them to a named
 * queue of the game, completing without waiting for them to run.
 */
#include "rivetfall/core/action/QueueAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/ActionQueue.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

QueueAction::QueueAction(std::string queueName, Value actionDescriptor) : _queueName(std::move(queueName))
{
    // A descriptor that yields an object of another class fails here, while this action is being
    // built, not at start.
    const auto build = [this](const Value& descriptor) {
        auto action = std::dynamic_pointer_cast<Action>(tindrel::Engine::objectConstructor().create(descriptor));
        if (!action)
            throw platform::runtime::Error("Object with classType [" + descriptor.get("classType").toString() +
                                           "] is not an action.");
        _actions.push_back(std::move(action));
    };
    if (actionDescriptor.isList())
        for (std::size_t i = 0; i < actionDescriptor.size(); ++i)
            build(actionDescriptor.at(i));
    else
        build(actionDescriptor);
}

void QueueAction::start()
{
    std::shared_ptr<tindrel::core::action::ActionQueue> queue;
    if (core::Rivetfall::exists())
        queue = core::Rivetfall::instance().getActionQueueWithName(_queueName);
    // A missing game instance and an unknown queue name both leave the pointer null and end in
    // this error.
    if (!queue)
        throw platform::runtime::Error(UNKNOWN_QUEUE + "[" + _queueName + "]");
    // Each start enqueues the same action objects, not copies.
    for (const auto& action : _actions)
        queue->enqueueAction(action);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
