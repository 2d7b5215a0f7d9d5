#pragma once
#include "platform/runtime/Value.hpp"
#include "rivetfall/game/agent/AttackAgentAction.hpp"

namespace rivetfall::game::board {
class TileCombo;
}

namespace rivetfall::game::agent {

/// An enemy combo: the combo's tile types as bare data tiles joined by fusion tiles, the combo
/// itself (built from its descriptor at construction, owned here) and a drawn strength.
class ComboAttackAgentAction : public AttackAgentAction {
  public:
    static inline const std::string NOT_A_COMBO = "The combo of a ComboAttackAgentAction is no TileCombo: ";

    ComboAttackAgentAction(const platform::runtime::Value& combo, double minStrength, double maxStrength,
                           double windUpTime);

    std::string qualifiedClassName() const override { return PACKAGE + "::ComboAttackAgentAction"; }
    const std::shared_ptr<board::TileCombo>& combo() const { return _combo; }

  protected:
    std::shared_ptr<events::SelectionCompleteEvent> makeSelection(robot::GameRobot& owner) override;

  private:
    std::shared_ptr<board::TileCombo> _combo;
};

} // namespace rivetfall::game::agent
