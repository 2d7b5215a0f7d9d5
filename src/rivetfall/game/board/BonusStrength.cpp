/*
 * Reads a bonus value with its operand and applies it to a strength in modifyStrength();
 * activate() passes the strength on untouched.
 */
#include "rivetfall/game/board/BonusStrength.hpp"

#include "platform/runtime/Error.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

BonusStrength::BonusStrength(const Value& bonusValue, const Value& operand, const Value& tag, const Value& persistent)
    : BonusEffect(persistent.toBool())
{
    if (!bonusValue.isNumber())
        throw platform::runtime::Error(BONUS_VALUE_NOT_A_NUMBER);
    _bonusValue = bonusValue.asNumber();
    // Only the exact string "add" selects addition, so a missing operand multiplies.
    _add = operand.isString() && operand.asString() == "add";
    if (!tag.isNull())
        _tag = tag.toString();
}

double BonusStrength::modifyStrength(IComboRobot*, IComboRobot*, double strength)
{
    // A strength of 10 with a bonus value of 3 becomes 13 when adding and 30 when multiplying.
    return _add ? strength + _bonusValue : strength * _bonusValue;
}

double BonusStrength::activate(IComboRobot*, IComboRobot*, double strength)
{
    return strength;
}

} // namespace rivetfall::game::board
