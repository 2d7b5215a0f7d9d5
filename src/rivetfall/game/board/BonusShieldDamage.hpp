#pragma once
#include <string>

#include "rivetfall/game/board/BonusStrength.hpp"

namespace rivetfall::game::board {

/// Extra damage against shields of one type (-1: every type): an added amount taken off the
/// shield first (operand "add") or a multiplier of the attack against it. It leaves a combo's
/// strength as it is.
class BonusShieldDamage : public BonusStrength {
  public:
    BonusShieldDamage(const platform::runtime::Value& bonusValue, const platform::runtime::Value& operand,
                      const platform::runtime::Value& shieldTypeName, const platform::runtime::Value& tag = {},
                      const platform::runtime::Value& persistent = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::BonusShieldDamage"; }

    int shieldType() const { return _shieldType; }
    /// Whether it works against a shield of that type.
    bool appliesTo(int shieldType) const { return _shieldType == -1 || _shieldType == shieldType; }
    /// Its value when additive, else 0.
    double additiveDamage() const { return _add ? _bonusValue : 0.0; }
    /// Its value when a multiplier, else 0.
    double multiplier() const { return _add ? 0.0 : _bonusValue; }

    double modifyStrength(IComboRobot* sender, IComboRobot* target, double strength) override;

  private:
    int _shieldType = -1;
};

} // namespace rivetfall::game::board
