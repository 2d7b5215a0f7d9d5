#pragma once
#include <deque>
#include <memory>
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Runs its actions strictly one after another; itself an action, so queues nest. Owns its
/// pending steps and its current step; scope objects are named values that its actions look up.
class ActionQueue : public Action {
public:
    ActionQueue() = default;
    ~ActionQueue() override;

    void enqueueAction(std::shared_ptr<Action> action);
    /// Puts the action in front: it runs next, after the current step if there is one.
    void unshiftAction(std::shared_ptr<Action> action);
    /// Drops every pending step (not the current one); nothing is disposed and nothing is sent.
    void clear();

    void start() override;
    void pause() override;
    void resume() override { start(); }
    void complete() override;

    /// True when nothing is current or pending, or when the current step is yielding.
    bool yielding() const override;
    /// Pending steps plus the current one.
    std::size_t numActions() const { return _actions.size() + (_currentAction ? 1 : 0); }
    const std::shared_ptr<Action>& currentAction() const { return _currentAction; }

    bool autoPauseWhenEmpty() const { return _autoPauseWhenEmpty; }
    void setAutoPauseWhenEmpty(bool value) { _autoPauseWhenEmpty = value; }
    /// When set, every scope operation goes to that queue instead (not owned).
    const std::shared_ptr<ActionQueue>& overrideScopeActionQueue() const { return _overrideScopeActionQueue; }
    void setOverrideScopeActionQueue(std::shared_ptr<ActionQueue> queue) { _overrideScopeActionQueue = std::move(queue); }

    void setObjectInScope(const std::string& name, platform::runtime::Value object);
    void removeObjectInScope(const std::string& name);
    void clearObjectsInScope();
    /// A dotted key: the first segment names a scope object (absent gives null), each further
    /// segment reads a member of the value found so far. A segment applied to null, or a member
    /// that an engine object does not expose, throws Error.
    platform::runtime::Value getObjectInScope(const std::string& key) const;

    /// {"currentAction": {"cls", "data"} or null, "actions": [{"cls", "data"}, ...]}.
    platform::runtime::Value serialize() const override;
    /// Rebuilds the written steps through the engine's object constructor; nothing starts
    /// until the next start().
    void deserialize(const platform::runtime::Value& data) override;

    std::string qualifiedClassName() const override { return PACKAGE + "::ActionQueue"; }

private:
    void runNextAction();
    void onActionComplete(platform::display::Event& event);
    platform::display::EventListener completeListener();
    static platform::runtime::Value writeAction(const Action& action);
    std::shared_ptr<Action> readAction(const platform::runtime::Value& written);

    std::deque<std::shared_ptr<Action>> _actions;
    std::shared_ptr<Action> _currentAction;
    bool _autoPauseWhenEmpty = false;
    platform::runtime::Value _scopeObjects = platform::runtime::Value::map();
    std::shared_ptr<ActionQueue> _overrideScopeActionQueue;
};

} // namespace tindrel::core::action
