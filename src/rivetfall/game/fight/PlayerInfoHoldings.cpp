/*
 * Forwards each holdings call to the player record it refers to and keeps no state of its own, so
 * every read shows the record as it is at that moment.
 */
#include "rivetfall/game/fight/PlayerInfoHoldings.hpp"

#include "rivetfall/data/player/PlayerInfo.hpp"

namespace rivetfall::game::fight {

int PlayerInfoHoldings::getNumPowerUps(int type) const { return _player.getNumPowerUps(type); }
void PlayerInfoHoldings::usePowerUp(int type) { _player.usePowerUp(type); }
std::vector<int> PlayerInfoHoldings::powerUpAssignments() const
{
    // Copied into a new vector, so the result does not follow later changes of the record.
    const auto& assigned = _player.powerUpAssigments();
    return {assigned.begin(), assigned.end()};
}
int PlayerInfoHoldings::powerUpSlotsOwned() const { return _player.numPowerUpSlotsOwned(); }
bool PlayerInfoHoldings::kelvoModeUnlocked() const { return _player.kelvoModeUnlocked(); }
int PlayerInfoHoldings::premiumCurrency() const { return _player.qbits(); }
void PlayerInfoHoldings::spendPremiumCurrency(int amount) { _player.setQbits(_player.qbits() - amount); }

} // namespace rivetfall::game::fight
