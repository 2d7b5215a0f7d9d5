#pragma once
#include "platform/runtime/Value.hpp"
#include "rivetfall/game/agent/AttackAgentAction.hpp"

namespace rivetfall::game::agent {

/// An enemy attack of one tile type: one bare data tile of that type in the robot's element and
/// a drawn strength. A tile name outside the list gives type -1, which the battle only ends.
class BasicAttackAgentAction : public AttackAgentAction {
  public:
    BasicAttackAgentAction(const platform::runtime::Value& tileTypeName, double minStrength, double maxStrength,
                           double windUpTime);

    std::string qualifiedClassName() const override { return PACKAGE + "::BasicAttackAgentAction"; }
    int tileType() const { return _tileType; }

  protected:
    std::shared_ptr<events::SelectionCompleteEvent> makeSelection(robot::GameRobot& owner) override;

  private:
    int _tileType;
};

} // namespace rivetfall::game::agent
