/*
 * Extends the strength bonus with a shield type, resolved from its name at construction, and keeps
 * the bonus out of the combo's own strength.
 */
#include "rivetfall/game/board/BonusShieldDamage.hpp"

#include "rivetfall/game/robot/ShieldTypes.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

BonusShieldDamage::BonusShieldDamage(const Value& bonusValue, const Value& operand, const Value& shieldTypeName,
                                     const Value& tag, const Value& persistent)
    : BonusStrength(bonusValue, operand, tag, persistent),
      // Any other name means every shield type.
      _shieldType(shieldTypeName.isString() ? robot::ShieldTypes::shieldNameToType(shieldTypeName.asString()) : -1)
{
}

// Overrides the base class, which would otherwise add or multiply a value meant for shields into
// the combo's strength as well.
double BonusShieldDamage::modifyStrength(IComboRobot*, IComboRobot*, double strength)
{
    return strength;
}

} // namespace rivetfall::game::board
