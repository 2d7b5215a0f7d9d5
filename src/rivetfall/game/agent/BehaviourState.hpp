#pragma once
#include <memory>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tindrel::data::condition {
class Condition;
}

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::game::agent {

class AgentAction;

/// One behaviour of an enemy: a cyclic list of agent actions and the conditions under which the
/// agent may switch to it. Built from a behaviour record of the agent data; it owns its actions,
/// while its conditions are only asked (never activated or disposed here).
class BehaviourState {
  public:
    static inline const std::string NO_ACTIONS = "A behaviour of an agent has no actions.";
    static inline const std::string NOT_AN_ACTION = "An action of a behaviour is no AgentAction: ";
    static inline const std::string NOT_A_CONDITION = "A condition of a behaviour is no Condition: ";
    static inline const std::string NO_PARAMS = "A behaviour condition needs a params object as its first argument.";

    /// Each action is built and initialised with this behaviour and the owner; each condition's
    /// params (a copy of the descriptor's first argument) get the owner under "owner".
    BehaviourState(const platform::runtime::Value& record, const std::shared_ptr<robot::GameRobot>& owner);

    void update(double millis);
    /// Whether every condition holds now, asked in order and stopping at the first that does not.
    bool shouldActivate();
    /// Restarts the behaviour at its first action.
    void activate();
    void complete() {}
    void dispose();

    const std::vector<std::shared_ptr<AgentAction>>& actions() const { return _actions; }
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& conditions() const { return _conditions; }
    std::size_t currentActionIndex() const { return _index; }
    AgentAction& currentAction() const { return *_actions[_index]; }

  private:
    std::vector<std::shared_ptr<AgentAction>> _actions;
    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _conditions;
    std::size_t _index = 0;
};

} // namespace rivetfall::game::agent
