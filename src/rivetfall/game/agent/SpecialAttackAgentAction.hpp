#pragma once
#include <string>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/agent/AttackAgentAction.hpp"

namespace rivetfall::game::agent {

/// An enemy special ("freeze", "addBombToBoard", "sendBoardBombToPlayer"): an empty move that
/// names the attack and carries its data, into which the bounds are written as "strengthMin" and
/// "strengthMax"; the battle draws the strength. The data record is shared with the agent data.
class SpecialAttackAgentAction : public AttackAgentAction {
  public:
    static inline const std::string DATA_NOT_AN_OBJECT =
        "The attack data of a SpecialAttackAgentAction must be an object.";

    SpecialAttackAgentAction(const platform::runtime::Value& attackName, const platform::runtime::Value& attackData,
                             double minStrength, double maxStrength, double windUpTime);

    std::string qualifiedClassName() const override { return PACKAGE + "::SpecialAttackAgentAction"; }
    const std::string& attackName() const { return _attackName; }
    const platform::runtime::Value& attackData() const { return _attackData; }

  protected:
    std::shared_ptr<events::SelectionCompleteEvent> makeSelection(robot::GameRobot& owner) override;

  private:
    std::string _attackName;
    platform::runtime::Value _attackData;
};

} // namespace rivetfall::game::agent
