#pragma once
#include <memory>
#include <vector>

#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::data {
class AgentData;
}

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::game::agent {

class BehaviourState;

/// The enemy's driver: at construction it spends its robot's stat points by weights under caps;
/// from the first "MATCH_START" to "MATCH_END" it runs one behaviour at a time and, after each
/// completed non-wait action, switches to the first other behaviour whose conditions hold. Its
/// robot owns it (and disposes it); it owns its behaviours and holds both robots weakly. Made
/// with create().
class Agent : public std::enable_shared_from_this<Agent> {
  public:
    /// Builds the behaviours (the data refuses a list without any), spends the points and starts
    /// listening on the owner's fight bus.
    static std::shared_ptr<Agent> create(const std::shared_ptr<robot::GameRobot>& owner,
                                         const std::shared_ptr<robot::GameRobot>& enemy,
                                         std::shared_ptr<const data::AgentData> data);

    Agent(const std::shared_ptr<robot::GameRobot>& owner, const std::shared_ptr<robot::GameRobot>& enemy,
          std::shared_ptr<const data::AgentData> data);

    /// Runs the current behaviour when the agent may act.
    void update(double millis);
    /// Re-chooses the behaviour when the agent may act; actions call it as they complete.
    void updateBehaviours();
    void setActive(bool active) { _active = active; }
    bool active() const { return _active; }
    bool overrideActive() const { return _overrideActive; }
    void setOverrideActive(bool value) { _overrideActive = value; }
    std::shared_ptr<robot::GameRobot> enemy() const { return _enemy.lock(); }
    std::shared_ptr<robot::GameRobot> owner() const { return _owner.lock(); }
    const std::shared_ptr<const data::AgentData>& agentData() const { return _data; }
    const std::vector<std::shared_ptr<BehaviourState>>& behaviours() const { return _behaviours; }
    BehaviourState& currentBehaviour() const { return *_behaviours[_current]; }
    std::size_t currentBehaviourIndex() const { return _current; }
    /// How often the agent has switched to another behaviour since it was built.
    int behaviourSwitches() const { return _behaviourSwitches; }
    void dispose();

  private:
    bool mayAct() const;
    void spendAvailablePoints();
    void chooseBehaviour();
    void onMatchStart(const fight::FightEvent& event);
    void onMatchEnd(const fight::FightEvent& event);
    fight::FightEventBus::Listener listener(void (Agent::*method)(const fight::FightEvent&));

    std::weak_ptr<robot::GameRobot> _owner;
    std::weak_ptr<robot::GameRobot> _enemy;
    fight::FightEventBus* _bus = nullptr; // not owned: the owner's fight
    std::shared_ptr<const data::AgentData> _data;
    std::vector<std::shared_ptr<BehaviourState>> _behaviours;
    std::vector<bool> _failureLogged;
    std::size_t _current = 0;
    int _behaviourSwitches = 0;
    bool _active = false;
    bool _overrideActive = true;
    bool _disposed = false;
};

} // namespace rivetfall::game::agent
