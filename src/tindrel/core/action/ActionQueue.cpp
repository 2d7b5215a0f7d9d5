/*
 * Runs actions one after another and is itself an action, so queues can be nested. runNextAction()
 * moves the front action into _currentAction and starts it; its completion event reaches
 * onActionComplete(), which releases it and calls runNextAction() again until nothing waits and
 * the queue completes. Advancing needs _running, so a step that finishes during a pause leaves the
 * rest waiting for start(). A table of named objects goes along with the queue, or is delegated to
 * another queue when an override is set.
 */
#include "tindrel/core/action/ActionQueue.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/ScopeReader.hpp"
#include "tindrel/events/Events.hpp"

namespace tindrel::core::action {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using events::Events;

// Actions are shared and may outlive the queue, so their pointers back to it, and the listener
// bound to it, are removed here.
ActionQueue::~ActionQueue()
{
    for (auto& a : _actions)
        a->setActionQueue(nullptr);
    if (_currentAction) {
        _currentAction->removeEventListener(Events::ACTION_COMPLETE, completeListener());
        _currentAction->setActionQueue(nullptr);
    }
}

// Adding and removing both take the listener from here, so that the two match.
EventListener ActionQueue::completeListener()
{
    return EventListener::member(this, &ActionQueue::onActionComplete);
}

void ActionQueue::enqueueAction(std::shared_ptr<Action> action)
{
    action->setActionQueue(this);
    _actions.push_back(std::move(action));
    dispatchEventWith(Events::ACTION_QUEUE_ENQUEUED_ACTION);
    // Tested after the event, since a listener may already have set the queue going. This covers a
    // queue that ran empty but is still running: the new action starts at once.
    if (_running && !_currentAction && _actions.size() == 1)
        runNextAction();
}

void ActionQueue::unshiftAction(std::shared_ptr<Action> action)
{
    action->setActionQueue(this);
    _actions.push_front(std::move(action));
    dispatchEventWith(Events::ACTION_QUEUE_ENQUEUED_ACTION);
    if (_running && !_currentAction && _actions.size() == 1)
        runNextAction();
}

// Releases only the waiting actions; the current one goes on and stays linked.
void ActionQueue::clear()
{
    for (auto& a : _actions)
        a->setActionQueue(nullptr);
    _actions.clear();
}

void ActionQueue::start()
{
    Action::start();
    if (_currentAction) {
        if (!_currentAction->running()) {
            // A step that was paused carries on; a restored one that never ran starts now.
            if (_currentAction->started())
                _currentAction->resume();
            else
                _currentAction->start();
        }
        return;
    }
    if (!_actions.empty()) {
        runNextAction();
        return;
    }
    // Pausing comes before the completion events, so their listeners find the queue already
    // stopped. Without auto-pause it stays running, and the next action enqueued starts
    // immediately.
    if (_autoPauseWhenEmpty)
        pause();
    complete();
}

void ActionQueue::pause()
{
    Action::pause();
    if (_currentAction)
        _currentAction->pause();
}

void ActionQueue::complete()
{
    const Value me = self();
    // This event goes first, so an outer queue holding this one moves on before listeners of
    // ACTION_QUEUE_COMPLETE are told.
    dispatchEventWith(Events::ACTION_COMPLETE, false, me);
    dispatchEventWith(Events::ACTION_QUEUE_COMPLETE, false, me);
}

// Between steps the queue yields only when nothing is waiting; otherwise the current action
// decides.
bool ActionQueue::yielding() const
{
    if (!_currentAction)
        return _actions.empty();
    return _currentAction->yielding();
}

void ActionQueue::runNextAction()
{
    if (!_running)
        return;
    if (!_actions.empty()) {
        _currentAction = _actions.front();
        _actions.pop_front();
        // Must precede start(), or the completion of a step that finishes at once would be missed.
        _currentAction->addEventListener(Events::ACTION_COMPLETE, completeListener());
        // Hold the step: it may complete and be released inside its own start().
        const auto step = _currentAction;
        step->start();
        return;
    }
    if (_autoPauseWhenEmpty)
        pause();
    complete();
}

void ActionQueue::onActionComplete(Event& event)
{
    if (!_currentAction || event.target() != _currentAction.get())
        return;
    const auto finished = _currentAction; // keep it alive until this handler is done
    finished->setActionQueue(nullptr);
    finished->removeEventListener(Events::ACTION_COMPLETE, completeListener());
    _currentAction.reset();
    // The current action is already released, so this holds only after the last waiting step, and
    // the yielded event precedes the completion events.
    if (yielding())
        dispatchEventWith(Events::ACTION_QUEUE_YIELDED, false, self());
    runNextAction();
}

void ActionQueue::setObjectInScope(const std::string& name, Value object)
{
    if (_overrideScopeActionQueue)
        return _overrideScopeActionQueue->setObjectInScope(name, std::move(object));
    _scopeObjects.set(name, std::move(object));
}

void ActionQueue::removeObjectInScope(const std::string& name)
{
    if (_overrideScopeActionQueue)
        return _overrideScopeActionQueue->removeObjectInScope(name);
    _scopeObjects.asMap().erase(name);
}

void ActionQueue::clearObjectsInScope()
{
    if (_overrideScopeActionQueue)
        return _overrideScopeActionQueue->clearObjectsInScope();
    _scopeObjects = Value::map();
}

Value ActionQueue::getObjectInScope(const std::string& key) const
{
    if (_overrideScopeActionQueue)
        return _overrideScopeActionQueue->getObjectInScope(key);
    // For "a.b.c" the table is asked for "a", then "b" is read from that object and "c" from the
    // result. A key without a dot is looked up whole.
    std::size_t dot = key.find('.');
    Value current = _scopeObjects.get(key.substr(0, dot));
    while (dot != std::string::npos) {
        const std::size_t next = key.find('.', dot + 1);
        const std::string segment = key.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
        current = ScopeReader::readMember(current, segment);
        dot = next;
    }
    return current;
}

Value ActionQueue::writeAction(const Action& action)
{
    return Value::map({{"cls", action.qualifiedClassName()}, {"data", action.serialize()}});
}

// The current action is written apart from the waiting ones, and as null when there is none. Scope
// objects and flags are not saved.
Value ActionQueue::serialize() const
{
    auto actions = Value::list();
    for (const auto& a : _actions)
        actions.push(writeAction(*a));
    return Value::map({{"currentAction", _currentAction ? writeAction(*_currentAction) : Value()}, {"actions", actions}});
}

std::shared_ptr<Action> ActionQueue::readAction(const Value& written)
{
    const auto object = Engine::objectConstructor().createFromName(written.get("cls").toString());
    auto action = std::dynamic_pointer_cast<Action>(object);
    // The cast gives null for an object of any other class, which is refused before its data is
    // read.
    if (!action)
        throw platform::runtime::Error("Object with classType [" + written.get("cls").toString() +
                                       "] is not an action.");
    action->deserialize(written.get("data"));
    action->setActionQueue(this);
    return action;
}

void ActionQueue::deserialize(const Value& data)
{
    const Value current = data.get("currentAction");
    // An action already current is kept and the saved one ignored. A restored one gets its
    // listener here because it does not pass through runNextAction(); nothing runs until start().
    if (!current.isNull() && !_currentAction) {
        _currentAction = readAction(current);
        _currentAction->addEventListener(Events::ACTION_COMPLETE, completeListener());
    }
    const Value actions = data.get("actions");
    // Restored actions go behind those already waiting, in their saved order.
    for (std::size_t i = 0; i < actions.size(); ++i)
        _actions.push_back(readAction(actions.at(i)));
}

} // namespace tindrel::core::action
