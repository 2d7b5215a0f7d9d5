/*
 * Supplies the default bonus effect, which returns the strength unchanged.
 */
#include "rivetfall/game/BonusEffect.hpp"

namespace rivetfall::game {

double BonusEffect::modifyStrength(IComboRobot*, IComboRobot*, double strength)
{
    return strength;
}

} // namespace rivetfall::game
