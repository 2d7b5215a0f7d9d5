/*
 * Gives effects that do not override the modifier a neutral one.
 */
#include "rivetfall/game/board/BonusEffect.hpp"

namespace rivetfall::game::board {

double BonusEffect::modifyStrength(IComboRobot*, IComboRobot*, double strength)
{
    return strength;
}

} // namespace rivetfall::game::board
