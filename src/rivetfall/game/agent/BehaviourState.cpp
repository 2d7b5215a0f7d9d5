/*
 * Builds one enemy behaviour from its data record and runs its actions as an endless cycle.
 * activate() starts the first action; update() drives the current one until it reports completion
 * and then activates its successor. The conditions take no part in the running: shouldActivate()
 * asks them, and the constructor has put the owner into their params beforehand. dispose() is
 * passed on to the actions and takes the owner out of those params again.
 */
#include "rivetfall/game/agent/BehaviourState.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::game::agent {

using platform::runtime::Error;
using platform::runtime::Value;

BehaviourState::BehaviourState(const Value& record, const std::shared_ptr<robot::GameRobot>& owner)
{
    const Value actions = record.get("actions");
    if (!actions.isList() || actions.size() == 0)
        throw Error(NO_ACTIONS);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        auto object = tindrel::Engine::createObject(actions.at(i));
        auto action = std::dynamic_pointer_cast<AgentAction>(object);
        if (!action)
            throw Error(NOT_AN_ACTION + (object ? object->qualifiedClassName() : std::string("none")));
        // The action is initialised before it joins the list, so during this call the behaviour
        // holds only the earlier actions and no conditions yet.
        action->initialize(*this, owner);
        _actions.push_back(std::move(action));
    }
    const Value conditions = record.get("conditions");
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // A copy: the agent record is shared data, and the owner belongs to this fight alone.
        const Value descriptor = conditions.at(i).clone();
        const Value params = descriptor.get("args").at(0);
        if (!params.isMap())
            throw Error(NO_PARAMS);
        // params is a handle into the cloned descriptor, so the owner written here is what
        // createObject(descriptor) sees. Setting it after the creation would come too late for the
        // condition's constructor.
        params.set("owner", Value(std::static_pointer_cast<platform::runtime::Object>(owner)));
        auto object = tindrel::Engine::createObject(descriptor);
        auto condition = std::dynamic_pointer_cast<tindrel::data::condition::Condition>(object);
        if (!condition)
            throw Error(NOT_A_CONDITION + (object ? object->qualifiedClassName() : std::string("none")));
        _conditions.push_back(std::move(condition));
    }
}

void BehaviourState::update(double millis)
{
    _actions[_index]->update(millis);
    if (!_actions[_index]->isComplete())
        return;
    // The modulo wraps the last action to the first: with three actions, index 2 gives (2 + 1) % 3
    // = 0, and a lone action is activated again. The successor gets its first update on the next
    // call; time left over is not handed to it.
    _index = (_index + 1) % _actions.size();
    _actions[_index]->activate();
}

bool BehaviourState::shouldActivate()
{
    if (_actions.empty())
        return false;
    // With no conditions the loop has nothing to refuse, so the behaviour may be chosen at any
    // time.
    for (const auto& condition : _conditions)
        if (!condition->isSatisfied())
            return false;
    return true;
}

void BehaviourState::activate()
{
    _index = 0;
    _actions[_index]->activate();
}

void BehaviourState::dispose()
{
    for (const auto& action : _actions)
        action->dispose();
    // The params hold the owner; letting go of it here breaks the ring robot, agent, behaviour, condition.
    for (const auto& condition : _conditions)
        if (condition->params().isMap())
            condition->params().set("owner", Value());
}

} // namespace rivetfall::game::agent
